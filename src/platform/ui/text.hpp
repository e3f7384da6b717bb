/*
 * Stores what a label shows and how it is set: string, point size, anchor and style. The setters
 * change the stored value and do nothing more.
 */
#pragma once

#include "platform/ui/graphic.hpp"

#include <cstdint>
#include <string>

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor : std::uint8_t {
    // The values run row by row, three to a row, so value / 3 is the row and value % 3 the column:
    // MiddleRight is 5, row 1, column 2. Text::fields lists its names in this same order.
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };

/// A text label; its colour's alpha fades it.
class Text final : public Graphic {
    ENGINE_COMPONENT(Text)
  public:
    Text() : Graphic(Color{0.196f, 0.196f, 0.196f, 1.0f}) {}

    [[nodiscard]] const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    /// Points, at least 0.
    [[nodiscard]] int fontSize() const { return m_fontSize; }
    void setFontSize(int size) { m_fontSize = size < 0 ? 0 : size; }
    [[nodiscard]] TextAnchor alignment() const { return m_alignment; }
    void setAlignment(TextAnchor a) { m_alignment = a; }
    [[nodiscard]] FontStyle fontStyle() const { return m_fontStyle; }
    void setFontStyle(FontStyle s) { m_fontStyle = s; }

    void fields(FieldVisitor& visitor) override;

  private:
    std::string m_text;
    int m_fontSize{14};
    TextAnchor m_alignment{TextAnchor::UpperLeft};
    FontStyle m_fontStyle{FontStyle::Normal};
};

} // namespace engine
