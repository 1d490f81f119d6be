#pragma once

// Internal to the engine: the GL set-up that the OpenGL driver's compositor, scene renderer and
// textures share. Every call needs the GL context current.

#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

// Compiles the two shaders and links them into a program; 0, with nothing left allocated, when
// either shader does not compile or the program does not link.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource);

// A new texture of width × height texels from tightly packed rows of the pixel format, sampled
// without filtering; left bound to GL_TEXTURE_2D.
GLuint MakeTexture(GLint internalFormat, GLenum format, int width, int height, const void* pixels);

// Enables the vertex attribute and points it at offset bytes into each stride of the bound array
// buffer: size components of the type, integer types normalised to 0..1.
void VertexAttribute(GLuint index, GLint size, GLenum type, GLsizei stride, std::size_t offset);

} // namespace engine
