/*
 * Owns OpenGL objects by their integer names and frees them in destructors, with 0 meaning that
 * nothing is held. Shader sources go through compile() one at a time and then into a link, and a
 * failure at either stage hands back the driver's log. Mesh buffers and textures are created
 * lazily, by create() and upload(), and can be moved but not copied, so each name has one owner.
 * Creation, upload and destruction all issue GL calls, so the context must be current at those
 * moments.
 */
#include "host/gl_program.hpp"

#include <utility>
#include <vector>

namespace host {

namespace {

// Returns a shader the caller has to delete, or 0 after a failed compile, in which case the shader
// is already deleted.
GLuint compile(GLenum kind, std::string_view source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    // A string_view need not end in a zero byte, so the length is passed to GL explicitly.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        GLint size = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
        // At least one zeroed char is allocated, so a reported length of 0 gives an empty error
        // string instead of a read past the end.
        std::vector<char> log(static_cast<std::size_t>(size > 0 ? size : 1));
        glGetShaderInfoLog(shader, size, nullptr, log.data());
        error = log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (m_id != 0) {
        glDeleteProgram(m_id);
    }
}

bool GlProgram::build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) {
        return false;
    }
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    m_id = glCreateProgram();
    glAttachShader(m_id, vs);
    glAttachShader(m_id, fs);
    glLinkProgram(m_id);
    // A shader that is still attached is only marked for deletion and goes away with the program,
    // so no shader name has to be kept.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        GLint size = 0;
        glGetProgramiv(m_id, GL_INFO_LOG_LENGTH, &size);
        std::vector<char> log(static_cast<std::size_t>(size > 0 ? size : 1));
        glGetProgramInfoLog(m_id, size, nullptr, log.data());
        error = log.data();
        glDeleteProgram(m_id);
        m_id = 0;
        return false;
    }
    return true;
}

GlMeshBuffers::~GlMeshBuffers() {
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
}

// Zeroing other's names keeps its destructor from deleting objects that now belong here.
GlMeshBuffers::GlMeshBuffers(GlMeshBuffers&& other) noexcept
    : vao(std::exchange(other.vao, 0u)), vbo(std::exchange(other.vbo, 0u)),
      ibo(std::exchange(other.ibo, 0u)) {}

GlMeshBuffers& GlMeshBuffers::operator=(GlMeshBuffers&& other) noexcept {
    if (this != &other) {
        // After the swap the names held here before belong to other, whose destructor frees them.
        std::swap(vao, other.vao);
        std::swap(vbo, other.vbo);
        std::swap(ibo, other.ibo);
    }
    return *this;
}

void GlMeshBuffers::create() {
    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
    }
}

GlTexture::~GlTexture() {
    if (id != 0) {
        glDeleteTextures(1, &id);
    }
}

GlTexture::GlTexture(GlTexture&& other) noexcept
    : id(std::exchange(other.id, 0u)), width(other.width), height(other.height) {}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
    if (this != &other) {
        std::swap(id, other.id);
        width = other.width;
        height = other.height;
    }
    return *this;
}

void GlTexture::upload(int w, int h, const unsigned char* rgba, bool repeat, bool mipmaps) {
    if (id == 0) {
        glGenTextures(1, &id);
    }
    width = w;
    height = h;
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texture2D rows run top first; GL's first row is v = 0, so v = 0 is the image's top here and the
    // samplers flip v (1 - v) to put the engine's v = 0 at the bottom.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL's default minifying filter expects mipmaps and treats a texture without them as
    // incomplete, so the filter is set in both branches.
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
}

} // namespace host
