#pragma once

#include "host/gl.hpp"

#include <string>
#include <string_view>

namespace host {

/// A linked vertex + fragment shader program; uniforms looked up by name.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the driver's log in error.
    bool build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
    [[nodiscard]] GLuint id() const { return m_id; }
    void use() const { glUseProgram(m_id); }
    [[nodiscard]] GLint uniform(const char* name) const { return glGetUniformLocation(m_id, name); }

  private:
    GLuint m_id{0};
};

/// A vertex array with one vertex buffer and one index buffer.
struct GlMeshBuffers {
    GLuint vao{0};
    GLuint vbo{0};
    GLuint ibo{0};

    GlMeshBuffers() = default;
    ~GlMeshBuffers();
    GlMeshBuffers(const GlMeshBuffers&) = delete;
    GlMeshBuffers& operator=(const GlMeshBuffers&) = delete;
    GlMeshBuffers(GlMeshBuffers&& other) noexcept;
    GlMeshBuffers& operator=(GlMeshBuffers&& other) noexcept;

    /// Creates the three objects once.
    void create();
};

/// An RGBA8 texture.
struct GlTexture {
    GLuint id{0};
    int width{0};
    int height{0};

    GlTexture() = default;
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;

    /// Uploads rows top first (as Texture2D holds them); repeat wraps for tiled world textures.
    void upload(int w, int h, const unsigned char* rgba, bool repeat, bool mipmaps);
};

} // namespace host
