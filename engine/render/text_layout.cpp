/*
 * Turns UTF-8 text into positioned glyph quads. The text is decoded to code points, broken into
 * lines measured at the font's base size, and then placed in the rectangle at the wanted size,
 * with y pointing up. Measuring and placing add the same advances and kerning, and must stay in
 * step for alignment to be exact.
 */
#include "engine/render/text_layout.h"

namespace engine {

void decode_utf8(std::string_view utf8, std::u32string& out) {
    out.clear();
    constexpr char32_t kReplacement = 0xFFFD;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte,
        // and decoding resumes at the next.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table holds the smallest code that needs each length. C0 80 decodes to 0, under
        // 0x80, so it is refused; its second byte is then refused as a lead, giving two
        // replacements.
        if (!valid || code < kShortest[length] || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
}

namespace {

struct Line {
    std::size_t begin, end;  // code point range, trailing spaces excluded
    float width;
};

float advance_of(FontAtlas& font, const std::u32string& text, std::size_t begin, std::size_t end) {
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        width += font.glyph(text[i]).advance;
        // Kerning applies between neighbours inside the range, not after the last glyph.
        if (i + 1 < end) width += font.kerning(text[i], text[i + 1]);
    }
    return width;
}

// Breaks into lines no wider than `max_width` (base-size pixels) where spaces allow.
void break_lines(FontAtlas& font, const std::u32string& text, float max_width,
                 std::vector<Line>& lines) {
    std::size_t start = 0;
    // The test includes the end itself, so a final '\n' yields an empty last line, and the result
    // has at least one line.
    while (start <= text.size()) {
        std::size_t paragraph_end = text.find(U'\n', start);
        if (paragraph_end == std::u32string::npos) paragraph_end = text.size();
        std::size_t line_begin = start;
        while (true) {
            // Extend word by word while the line fits.
            std::size_t line_end = line_begin;
            std::size_t cursor = line_begin;
            while (cursor < paragraph_end) {
                std::size_t word_end = cursor;
                while (word_end < paragraph_end && text[word_end] == U' ') ++word_end;
                while (word_end < paragraph_end && text[word_end] != U' ') ++word_end;
                // The first word is taken whatever its width, which guarantees progress: otherwise
                // a word wider than the limit would produce empty lines forever.
                if (line_end > line_begin &&
                    advance_of(font, text, line_begin, word_end) > max_width)
                    break;
                line_end = cursor = word_end;
            }
            lines.push_back({line_begin, line_end, advance_of(font, text, line_begin, line_end)});
            // Spaces at the break are skipped, so the next line starts with a word.
            line_begin = line_end;
            while (line_begin < paragraph_end && text[line_begin] == U' ') ++line_begin;
            if (line_begin >= paragraph_end) break;
        }
        start = paragraph_end + 1;
    }
}

}  // namespace

void layout_text(FontAtlas& font, std::string_view utf8, float pixel_size, const Rect& rect,
                 TextAlignment alignment, std::vector<GlyphQuad>& out) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (utf8.empty() || !(pixel_size > 0.0f)) return;
    const float k = pixel_size / FontAtlas::kBaseSize;
    std::u32string text;
    decode_utf8(utf8, text);
    std::vector<Line> lines;
    // The width is converted to base-size pixels: at k = 0.5, a rectangle 200 wide allows 400.
    break_lines(font, text, rect.size().x / k, lines);

    // Relies on the enumerators running row by row from the top left: 5 gives column 2 and row 1,
    // the middle right.
    const int a = static_cast<int>(alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 top, 1 middle, 2 bottom
    const float line_height = font.line_height() * k;
    const float block =
        static_cast<float>(lines.size() - 1) * line_height + (font.ascent() - font.descent()) * k;
    const float top = row == 0   ? rect.max.y
                      : row == 1 ? rect.center().y + block * 0.5f
                                 : rect.min.y + block;
    float baseline = top - font.ascent() * k;
    for (const Line& line : lines) {
        const float width = line.width * k;
        float pen = column == 0   ? rect.min.x
                    : column == 1 ? rect.center().x - width * 0.5f
                                  : rect.max.x - width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const FontAtlas::Glyph& g = font.glyph(text[i]);
            // A glyph without a visible area, such as a space, moves the pen but makes no quad.
            if (g.size.x > 0.0f) {
                const Vec2 top_left(pen + g.offset.x * k, baseline - g.offset.y * k);
                out.push_back({{{top_left.x, top_left.y - g.size.y * k},
                                {top_left.x + g.size.x * k, top_left.y}},
                               g.uv_min,
                               g.uv_max});
            }
            pen += g.advance * k;
            if (i + 1 < line.end) pen += font.kerning(text[i], text[i + 1]) * k;
        }
        // With y up, the next line lies at a smaller y.
        baseline -= line_height;
    }
}

}  // namespace engine
