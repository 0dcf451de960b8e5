# (A browser's WebGL is no library to link.)
if(EMSCRIPTEN)
  return()
endif()
# The renderer reaches OpenGL through SDL_GL_GetProcAddress, so no GL symbol is linked
# directly; keep the GL library a declared dependency of the program all the same (ldd
# lists it, and a machine without it fails at start, not at the first frame).
get_target_property(HAMLET_GL_LIBRARY OpenGL::OpenGL IMPORTED_LIBNAME)
if(NOT HAMLET_GL_LIBRARY)
  set(HAMLET_GL_LIBRARY ${OPENGL_opengl_LIBRARY})
endif()
target_link_options(hamlet PRIVATE "LINKER:--push-state,--no-as-needed,${HAMLET_GL_LIBRARY},--pop-state")
