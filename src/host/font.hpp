#pragma once

#include "host/gl_program.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Where a font file is looked for: Debian's fonts-dejavu-core folder first, then the usual font
/// folders. Empty when no folder has it.
[[nodiscard]] std::filesystem::path findFontFile(std::string_view fileName);

/// One glyph of a packed atlas, in pixels, y down from the baseline as stb_truetype gives them.
struct Glyph {
    float x0, y0, x1, y1; ///< quad relative to the pen on the baseline
    float s0, t0, s1, t1; ///< atlas coordinates
    float advance;
};

/// A TrueType face rasterised at one pixel size into a single-channel atlas texture: printable ASCII
/// and Latin-1; other characters draw as '?'.
class FontAtlas {
  public:
    /// Builds the atlas from font file bytes; nullptr when the bytes are not a usable font.
    [[nodiscard]] static std::unique_ptr<FontAtlas> build(const std::vector<unsigned char>& ttf,
                                                          float pixelSize);

    [[nodiscard]] const Glyph& glyph(char32_t c) const;
    [[nodiscard]] float pixelSize() const { return m_pixelSize; }
    [[nodiscard]] float ascent() const { return m_ascent; }
    [[nodiscard]] float descent() const { return m_descent; } ///< negative, below the baseline
    [[nodiscard]] float lineHeight() const { return m_ascent - m_descent + m_lineGap; }
    [[nodiscard]] GLuint texture() const { return m_texture.id; }

  private:
    std::vector<Glyph> m_glyphs; ///< codepoints 32..255
    float m_pixelSize{0};
    float m_ascent{0};
    float m_descent{0};
    float m_lineGap{0};
    GlTexture m_texture;
};

/// The game's two faces (regular and bold) at the pixel sizes asked for, loaded once. A missing
/// font file is one log line naming it and its package; texts then draw nothing.
class FontLibrary {
  public:
    /// The atlas for a face at a pixel size (rounded to whole pixels), or nullptr without the font.
    [[nodiscard]] const FontAtlas* atlas(bool bold, float pixelSize);
    /// The folder searched first (tests point it elsewhere to see the missing-font path).
    std::filesystem::path fontFolder{"/usr/share/fonts/truetype/dejavu"};

  private:
    struct Face {
        bool tried{false};
        std::vector<unsigned char> bytes;
        std::map<int, std::unique_ptr<FontAtlas>> sizes;
    };
    Face m_faces[2];
};

/// Decodes UTF-8; malformed bytes read as U+FFFD.
[[nodiscard]] std::u32string decodeUtf8(std::string_view text);

} // namespace host
