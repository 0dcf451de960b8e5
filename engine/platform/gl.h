/*
 * Holds the renderer's OpenGL functions as plain function pointers in one namespace, so a call
 * such as gl::Clear(mask) goes straight through a variable to the driver. The pointers are inline
 * variables, which gives the whole program one copy of them however many .cpp files include this
 * header. They start null, so Load has to run with a context current, and return nullptr, before
 * the first call through them. Calls then act on whichever context is current on the calling
 * thread.
 */
#pragma once
// The OpenGL 3.3 core entry points the renderer uses, loaded from the context with
// SDL_GL_GetProcAddress (Debian has no GL loader package). Include only in .cpp files.
// Every name is the GL function without its "gl" prefix: gl::Clear is glClear.

#include <GL/glcorearb.h>

namespace engine::gl {

inline PFNGLCLEARPROC Clear = nullptr;
inline PFNGLCLEARCOLORPROC ClearColor = nullptr;
inline PFNGLVIEWPORTPROC Viewport = nullptr;
inline PFNGLENABLEPROC Enable = nullptr;
inline PFNGLDISABLEPROC Disable = nullptr;
inline PFNGLBLENDFUNCPROC BlendFunc = nullptr;
inline PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
inline PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
// Depth writes switched off here also keep Clear from resetting the depth buffer, so the mask has
// to be on again before a depth clear.
inline PFNGLDEPTHMASKPROC DepthMask = nullptr;
inline PFNGLCULLFACEPROC CullFace = nullptr;
inline PFNGLFRONTFACEPROC FrontFace = nullptr;
inline PFNGLGETERRORPROC GetError = nullptr;
inline PFNGLGETSTRINGPROC GetString = nullptr;
inline PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
inline PFNGLREADPIXELSPROC ReadPixels = nullptr;
// Rows in client memory are aligned to 4 bytes by default: a row of 5 RGB pixels holds 15 bytes of
// data but takes 16, while rows of RGBA bytes need no padding.
inline PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
inline PFNGLFINISHPROC Finish = nullptr;
inline PFNGLCREATESHADERPROC CreateShader = nullptr;
inline PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
inline PFNGLCOMPILESHADERPROC CompileShader = nullptr;
inline PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
inline PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
inline PFNGLDELETESHADERPROC DeleteShader = nullptr;
inline PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
inline PFNGLATTACHSHADERPROC AttachShader = nullptr;
inline PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
inline PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
inline PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
inline PFNGLUSEPROGRAMPROC UseProgram = nullptr;
inline PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
inline PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
// Takes effect at the next LinkProgram, so it has to be called before linking.
inline PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation = nullptr;
// The Uniform calls write to the program made current with UseProgram, not to one passed in.
inline PFNGLUNIFORM1IPROC Uniform1i = nullptr;
inline PFNGLUNIFORM1FPROC Uniform1f = nullptr;
inline PFNGLUNIFORM2FPROC Uniform2f = nullptr;
inline PFNGLUNIFORM3FPROC Uniform3f = nullptr;
inline PFNGLUNIFORM3FVPROC Uniform3fv = nullptr;
inline PFNGLUNIFORM4FVPROC Uniform4fv = nullptr;
inline PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
inline PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
inline PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
inline PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
inline PFNGLGENBUFFERSPROC GenBuffers = nullptr;
inline PFNGLBINDBUFFERPROC BindBuffer = nullptr;
inline PFNGLBUFFERDATAPROC BufferData = nullptr;
inline PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
inline PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
inline PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
// Records the buffer bound to GL_ARRAY_BUFFER at the time of the call, so BindBuffer comes first.
inline PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
// With a divisor of 1 an attribute advances once per instance instead of once per vertex, which is
// how per-instance data reaches DrawElementsInstanced.
inline PFNGLVERTEXATTRIBDIVISORPROC VertexAttribDivisor = nullptr;
inline PFNGLVERTEXATTRIB4FPROC VertexAttrib4f = nullptr;
inline PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray = nullptr;
inline PFNGLDRAWELEMENTSPROC DrawElements = nullptr;
inline PFNGLDRAWELEMENTSINSTANCEDPROC DrawElementsInstanced = nullptr;
inline PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
inline PFNGLGENTEXTURESPROC GenTextures = nullptr;
inline PFNGLBINDTEXTUREPROC BindTexture = nullptr;
inline PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
// The default minifying filter wants mipmaps, so a texture without them needs another filter set
// before it can be sampled.
inline PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
inline PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
inline PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
inline PFNGLGENERATEMIPMAPPROC GenerateMipmap = nullptr;
inline PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
inline PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
inline PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
inline PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
inline PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
inline PFNGLDRAWBUFFERSPROC DrawBuffers = nullptr;
inline PFNGLREADBUFFERPROC ReadBuffer = nullptr;
inline PFNGLPOLYGONOFFSETPROC PolygonOffset = nullptr;
inline PFNGLCOLORMASKPROC ColorMask = nullptr;
inline PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
inline PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
inline PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
inline PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
inline PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;

// Loads every entry point from the current context. Returns the name of the first one
// the driver lacks, or nullptr when all are there.
const char* Load();

}  // namespace engine::gl
