/*
 * Finds the font files, rasterises them into glyph atlases and decodes the text to draw.
 * FontLibrary reads each face's file once and keeps its bytes, because every new pixel size is
 * built from them by FontAtlas::build and then kept for later calls. Text passes through
 * decodeUtf8 to code points, which glyph maps to quads and atlas coordinates. A missing or
 * unusable font ends as nullptr from atlas, which callers must check.
 */
#include "host/font.hpp"

#include "platform/log.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace host {

namespace {

constexpr char32_t kFirst = 32;
constexpr char32_t kLast = 255;
constexpr const char* kPackage = "fonts-dejavu-core";

} // namespace

std::filesystem::path findFontFile(std::string_view fileName) {
    std::vector<std::filesystem::path> folders = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                                  "/usr/share/fonts/dejavu", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    }
    for (const auto& folder : folders) {
        // The error_code overload makes a folder that cannot be read count as a miss instead of
        // throwing.
        std::error_code ec;
        const auto candidate = folder / fileName;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return {};
}

std::unique_ptr<FontAtlas> FontAtlas::build(const std::vector<unsigned char>& ttf, float pixelSize) {
    stbtt_fontinfo info;
    if (ttf.empty() || stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        return nullptr;
    }
    // Big enough for 224 glyphs at the size, rounded up to a power of two.
    const int cell = static_cast<int>(std::ceil(pixelSize * 1.3f)) + 2;
    // At 16 pixels a cell is 23, so 240 cells need 126960 pixels: 256 squared is too small and the
    // side becomes 512. The side stops growing at 4096.
    int side = 64;
    while (side * side < cell * cell * 240 && side < 4096) {
        side *= 2;
    }
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    stbtt_pack_context pack;
    // The 1 is the padding in pixels between glyphs, which keeps neighbours from bleeding into
    // each other when sampled.
    if (stbtt_PackBegin(&pack, bitmap.data(), side, side, 0, 1, nullptr) == 0) {
        return nullptr;
    }
    const int ok = stbtt_PackFontRange(&pack, ttf.data(), 0, pixelSize, static_cast<int>(kFirst),
                                       static_cast<int>(packed.size()), packed.data());
    stbtt_PackEnd(&pack);
    // The result is 0 when some glyph did not fit, so a partly filled atlas is never returned.
    if (ok == 0) {
        return nullptr;
    }
    auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
    atlas->m_pixelSize = pixelSize;
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
    atlas->m_ascent = static_cast<float>(ascent) * scale;
    atlas->m_descent = static_cast<float>(descent) * scale;
    atlas->m_lineGap = static_cast<float>(gap) * scale;
    // Turns pixel positions into 0 to 1 texture coordinates: x 128 in a 512 atlas becomes 0.25.
    const float inv = 1.0f / static_cast<float>(side);
    for (const stbtt_packedchar& p : packed) {
        atlas->m_glyphs.push_back({p.xoff, p.yoff, p.xoff2, p.yoff2, static_cast<float>(p.x0) * inv,
                                   static_cast<float>(p.y0) * inv, static_cast<float>(p.x1) * inv,
                                   static_cast<float>(p.y1) * inv, p.xadvance});
    }
    // Coverage goes into every channel so the interface shader samples it like any texture.
    std::vector<unsigned char> rgba(bitmap.size() * 4u);
    for (std::size_t i = 0; i < bitmap.size(); ++i) {
        // The colour is plain white and alpha carries the glyph's coverage.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = bitmap[i];
    }
    atlas->m_texture.upload(side, side, rgba.data(), false, false);
    return atlas;
}

const Glyph& FontAtlas::glyph(char32_t c) const {
    // Codes 127 to 159 are control characters. After this check the index below stays within the
    // table: 'A' is 65 - 32 = 33, and '?' is 31.
    if (c < kFirst || c > kLast || (c >= 127 && c < 160)) {
        c = U'?';
    }
    return m_glyphs[static_cast<std::size_t>(c - kFirst)];
}

const FontAtlas* FontLibrary::atlas(bool bold, float pixelSize) {
    Face& face = m_faces[bold ? 1 : 0];
    if (!face.tried) {
        // Set before the attempt, so a missing file is searched for and logged once per face.
        face.tried = true;
        const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        std::filesystem::path path = fontFolder / name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            // The other folders are searched only when fontFolder is still the default; with any
            // other folder the path stays empty and the font counts as missing.
            path = fontFolder == std::filesystem::path("/usr/share/fonts/truetype/dejavu")
                       ? findFontFile(name)
                       : std::filesystem::path();
        }
        std::ifstream in(path, std::ios::binary);
        if (path.empty() || !in) {
            engine::Log::error(std::string("font ") + name +
                               " not found: texts are not drawn (install the Debian package " + kPackage +
                               ")");
        } else {
            face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (face.bytes.empty()) {
        return nullptr;
    }
    // The rounded size is the cache key, so 17.6 and 18.2 share the atlas for 18.
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 300);
    auto& slot = face.sizes[size];
    if (!slot) {
        slot = FontAtlas::build(face.bytes, static_cast<float>(size));
        if (!slot) {
            engine::Log::error("font file for texts is not a usable TrueType font");
            // With the bytes gone, later calls for this face return nullptr at the check above,
            // without building or logging again.
            face.bytes.clear();
            return nullptr;
        }
    }
    return slot.get();
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses up at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xe0) == 0xc0) {
            c = b & 0x1f, extra = 1;
        } else if ((b & 0xf0) == 0xe0) {
            c = b & 0x0f, extra = 2;
        } else if ((b & 0xf8) == 0xf0) {
            c = b & 0x07, extra = 3;
        } else {
            // A continuation byte with no lead, or a byte from 0xF8 up, is replaced alone and
            // decoding goes on at the next one.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text becomes one U+FFFD, and the rest is dropped.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            break;
        }
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            good = good && (cb & 0xc0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which
            // is U+20AC.
            c = (c << 6) | (cb & 0x3f);
        }
        out.push_back(good ? c : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so C3 41 gives U+FFFD and then 'A'.
        i += good ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

} // namespace host
