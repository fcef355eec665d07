/*
 * Fills the function table by asking the loader for each entry point by its GL name. A single
 * generic helper does the lookup, the cast to the entry's own type and the note of the first
 * failure.
 */
#include "engine/backend/sdl/GlesApi.h"

#include <type_traits>

namespace engine {

bool GlesApi::load(Loader loader, std::string* missing) {
    bool ok = true;
    // Generic over the entry because each one has a different function pointer type. decltype(fn)
    // is a reference to that pointer, and the reference must be stripped before it can serve as
    // the cast's target.
    auto get = [&](auto& fn, const char* name) {
        // A null loader is treated as one that finds nothing, so load fails on the first name.
        void* p = loader ? loader(name) : nullptr;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
        // Lookups go on after a failure, which overwrites every entry, but ok is already false and
        // the first missing name is kept.
        if (!p && ok) {
            ok = false;
            if (missing) *missing = name;
        }
    };
    get(ActiveTexture, "glActiveTexture");
    get(AttachShader, "glAttachShader");
    get(BindAttribLocation, "glBindAttribLocation");
    get(BindBuffer, "glBindBuffer");
    get(BindTexture, "glBindTexture");
    get(BlendFuncSeparate, "glBlendFuncSeparate");
    get(BufferData, "glBufferData");
    get(Clear, "glClear");
    get(ClearColor, "glClearColor");
    get(ClearStencil, "glClearStencil");
    get(ColorMask, "glColorMask");
    get(CompileShader, "glCompileShader");
    get(CreateProgram, "glCreateProgram");
    get(CreateShader, "glCreateShader");
    get(DeleteBuffers, "glDeleteBuffers");
    get(DeleteProgram, "glDeleteProgram");
    get(DeleteShader, "glDeleteShader");
    get(DeleteTextures, "glDeleteTextures");
    get(Disable, "glDisable");
    get(DrawArrays, "glDrawArrays");
    get(Enable, "glEnable");
    get(EnableVertexAttribArray, "glEnableVertexAttribArray");
    get(Finish, "glFinish");
    get(GenBuffers, "glGenBuffers");
    get(GenTextures, "glGenTextures");
    get(GetError, "glGetError");
    get(GetIntegerv, "glGetIntegerv");
    get(GetProgramInfoLog, "glGetProgramInfoLog");
    get(GetProgramiv, "glGetProgramiv");
    get(GetShaderInfoLog, "glGetShaderInfoLog");
    get(GetShaderiv, "glGetShaderiv");
    get(GetString, "glGetString");
    get(GetUniformLocation, "glGetUniformLocation");
    get(LinkProgram, "glLinkProgram");
    get(PixelStorei, "glPixelStorei");
    get(ReadPixels, "glReadPixels");
    get(ShaderSource, "glShaderSource");
    get(StencilFunc, "glStencilFunc");
    get(StencilMask, "glStencilMask");
    get(StencilOp, "glStencilOp");
    get(TexImage2D, "glTexImage2D");
    get(TexParameteri, "glTexParameteri");
    get(TexSubImage2D, "glTexSubImage2D");
    get(Uniform1f, "glUniform1f");
    get(Uniform1i, "glUniform1i");
    get(Uniform2f, "glUniform2f");
    get(UseProgram, "glUseProgram");
    get(VertexAttribPointer, "glVertexAttribPointer");
    get(Viewport, "glViewport");
    // After false some entries are null, so the table must not be called through.
    return ok;
}

}  // namespace engine
