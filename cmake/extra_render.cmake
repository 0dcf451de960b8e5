# The renderer reaches OpenGL through SDL_GL_GetProcAddress, and SDL loads the GL library
# when it opens the window: the program links no GL library, so a run without a window maps
# none. (A browser's WebGL is no library to link either.)
