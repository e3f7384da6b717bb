/*
 * Passes a label's settings through a field visitor, after those of the graphic it builds on.
 */
#include "platform/ui/text.hpp"

#include "platform/registry.hpp"

#include <array>

namespace engine {

void Text::fields(FieldVisitor& visitor) {
    static constexpr std::array<std::string_view, 9> kAnchors{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                              "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                              "LowerLeft",  "LowerCenter",  "LowerRight"};
    static constexpr std::array<std::string_view, 4> kStyles{"Normal", "Bold", "Italic", "BoldAndItalic"};
    Graphic::fields(visitor);
    visitor.field("text", m_text);
    // The size goes through a local and the setter, so a value the visitor changes is still
    // clamped: -3 is stored as 0.
    int size = m_fontSize;
    visitor.field("fontSize", size);
    setFontSize(size);
    visitor.enumeration("alignment", m_alignment, kAnchors);
    visitor.enumeration("fontStyle", m_fontStyle, kStyles);
}

} // namespace engine
