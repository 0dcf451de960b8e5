/*
 * Fills the engine's OpenGL function pointers at run time, asking SDL for each address by its GL
 * name. Load builds a table of names and pointers, then walks it in order and stores each address
 * straight into its pointer. It stops at the first name SDL cannot resolve and hands that name
 * back, so null means success. SDL has to be loaded and a GL context created before the call,
 * because the addresses belong to the driver behind that context.
 */
#include "engine/platform/gl.h"

#include "engine/platform/sdl_library.h"

namespace engine::gl {

namespace {

struct Entry {
    const char* name;
    // Points at the pointer variable itself, so a write through it changes what later GL calls go
    // through.
    void** slot;
};

// Takes the pointer by reference so that its own address goes into the row; the address of a copy
// would dangle after the return. The cast drops the function's signature so that all of them fit
// one table, which relies on function pointers being as wide as void*.
template <class F>
Entry E(const char* name, F& slot) {
    return {name, reinterpret_cast<void**>(&slot)};
}

}  // namespace

const char* Load() {
    const Entry entries[] = {
        E("glClear", Clear),
        E("glClearColor", ClearColor),
        E("glViewport", Viewport),
        E("glEnable", Enable),
        E("glDisable", Disable),
        E("glBlendFunc", BlendFunc),
        E("glBlendFuncSeparate", BlendFuncSeparate),
        E("glDepthFunc", DepthFunc),
        E("glDepthMask", DepthMask),
        E("glCullFace", CullFace),
        E("glFrontFace", FrontFace),
        E("glGetError", GetError),
        E("glGetString", GetString),
        E("glGetIntegerv", GetIntegerv),
        E("glReadPixels", ReadPixels),
        E("glPixelStorei", PixelStorei),
        E("glFinish", Finish),
        E("glCreateShader", CreateShader),
        E("glShaderSource", ShaderSource),
        E("glCompileShader", CompileShader),
        E("glGetShaderiv", GetShaderiv),
        E("glGetShaderInfoLog", GetShaderInfoLog),
        E("glDeleteShader", DeleteShader),
        E("glCreateProgram", CreateProgram),
        E("glAttachShader", AttachShader),
        E("glLinkProgram", LinkProgram),
        E("glGetProgramiv", GetProgramiv),
        E("glGetProgramInfoLog", GetProgramInfoLog),
        E("glUseProgram", UseProgram),
        E("glDeleteProgram", DeleteProgram),
        E("glGetUniformLocation", GetUniformLocation),
        E("glBindAttribLocation", BindAttribLocation),
        E("glUniform1i", Uniform1i),
        E("glUniform1f", Uniform1f),
        E("glUniform2f", Uniform2f),
        E("glUniform3f", Uniform3f),
        E("glUniform3fv", Uniform3fv),
        E("glUniform4fv", Uniform4fv),
        E("glUniformMatrix4fv", UniformMatrix4fv),
        E("glGenVertexArrays", GenVertexArrays),
        E("glBindVertexArray", BindVertexArray),
        E("glDeleteVertexArrays", DeleteVertexArrays),
        E("glGenBuffers", GenBuffers),
        E("glBindBuffer", BindBuffer),
        E("glBufferData", BufferData),
        E("glBufferSubData", BufferSubData),
        E("glDeleteBuffers", DeleteBuffers),
        E("glEnableVertexAttribArray", EnableVertexAttribArray),
        E("glVertexAttribPointer", VertexAttribPointer),
        E("glVertexAttribDivisor", VertexAttribDivisor),
        E("glVertexAttrib4f", VertexAttrib4f),
        E("glDisableVertexAttribArray", DisableVertexAttribArray),
        E("glDrawElements", DrawElements),
        E("glDrawElementsInstanced", DrawElementsInstanced),
        E("glDrawArrays", DrawArrays),
        E("glGenTextures", GenTextures),
        E("glBindTexture", BindTexture),
        E("glTexImage2D", TexImage2D),
        E("glTexParameteri", TexParameteri),
        E("glActiveTexture", ActiveTexture),
        E("glDeleteTextures", DeleteTextures),
        E("glGenerateMipmap", GenerateMipmap),
        E("glGenFramebuffers", GenFramebuffers),
        E("glBindFramebuffer", BindFramebuffer),
        E("glFramebufferTexture2D", FramebufferTexture2D),
        E("glCheckFramebufferStatus", CheckFramebufferStatus),
        E("glDeleteFramebuffers", DeleteFramebuffers),
        E("glDrawBuffers", DrawBuffers),
        E("glReadBuffer", ReadBuffer),
        E("glPolygonOffset", PolygonOffset),
        E("glColorMask", ColorMask),
        E("glGenRenderbuffers", GenRenderbuffers),
        E("glBindRenderbuffer", BindRenderbuffer),
        E("glRenderbufferStorage", RenderbufferStorage),
        E("glFramebufferRenderbuffer", FramebufferRenderbuffer),
        E("glDeleteRenderbuffers", DeleteRenderbuffers),
    };
    const auto address = Sdl().GL_GetProcAddress;
    for (const Entry& e : entries) {
        *e.slot = address(e.name);
        // A single missing function ends the load. If glClearColor had no address, Clear would be
        // set, ClearColor null, the pointers from Viewport on untouched, and the result
        // "glClearColor". The name is a string literal, so it outlives the table.
        if (!*e.slot) return e.name;
    }
    return nullptr;
}

}  // namespace engine::gl
