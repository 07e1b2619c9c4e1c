#pragma once
// Places the glyphs of a text in a rectangle: lines broken at '\n' and, where a line is wider
// than the rectangle, between words; the block aligned as the text asks. A word wider than
// the rectangle overflows it rather than being cut.
#include <string_view>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

struct GlyphQuad {
    Rect screen;                      // pixels, y up
    Vec2 uv_min{0.0f}, uv_max{0.0f};  // uv_min at the quad's top left
};

// `pixel_size` is the em size on screen. Quads are appended to `out`.
void layout_text(FontAtlas& font, std::string_view utf8, float pixel_size, const Rect& rect,
                 TextAlignment alignment, std::vector<GlyphQuad>& out);

// The code points of UTF-8 text; a malformed sequence reads as U+FFFD.
void decode_utf8(std::string_view utf8, std::u32string& out);

}  // namespace engine
