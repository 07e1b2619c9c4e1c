/*
 * Characters of a TrueType font are rendered on first use as distance fields and packed into one
 * square texture. load() checks the file before an object exists; glyph() then fills a copy of the
 * atlas in memory and marks it changed, and bind() sends it to the GPU. Glyphs for a draw should
 * therefore be asked for before bind(). Metrics are in pixels at the base size, all through the
 * same scale.
 */
#include "engine/render/font_atlas.h"

// The packaged stb library's font code: the developer overlays' (Dear ImGui's) font packing
// calls into the same library, and a copy of our own would take its place with another
// rectangle packer's state.
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 5;             // distance field pixels around each glyph
constexpr unsigned char kOnEdge = 128;  // the field's value on the outline
// The field falls 25.6 per pixel, so from 128 on the outline it reaches 0 just at the padding's
// rim, 5 pixels out.
constexpr float kPixelDistance = 128.0f / kPadding;

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path;
        return nullptr;
    }
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto info = std::make_unique<stbtt_fontinfo>();
    // An empty file has no header to look at, so it takes the same error path as a wrong format.
    const int offset = file.empty() ? -1 : stbtt_GetFontOffsetForIndex(file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info.get(), file.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    // The font info keeps a pointer into the file's bytes. Moving the vector leaves its buffer in
    // place, so the pointer holds, but the bytes must stay unchanged as long as the info is used.
    return std::unique_ptr<FontAtlas>(new FontAtlas(std::move(file), std::move(info)));
}

FontAtlas::FontAtlas(std::vector<unsigned char> file, std::unique_ptr<stbtt_fontinfo> info)
    : file_(std::move(file)), info_(std::move(info)), pixels_(kAtlasSize * kAtlasSize, 0) {
    scale_ = stbtt_ScaleForMappingEmToPixels(info_.get(), kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale_;
    descent_ = static_cast<float>(descent) * scale_;
    line_gap_ = static_cast<float>(gap) * scale_;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // GL's default minifying filter expects mipmaps, and only level 0 is uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

FontAtlas::~FontAtlas() { glDeleteTextures(1, &texture_); }

bool FontAtlas::place(int width, int height, int& x, int& y) {
    // Glyphs fill shelves from left to right. At shelf_x_ = 1000 a glyph 30 wide would end at
    // 1030, past 1024, so a new shelf opens below the tallest glyph of this one. The spare pixel
    // between neighbours keeps linear filtering from mixing them.
    if (shelf_x_ + width > kAtlasSize) {
        shelf_x_ = 0;
        shelf_y_ += shelf_height_ + 1;
        shelf_height_ = 0;
    }
    if (width > kAtlasSize || shelf_y_ + height > kAtlasSize) return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += width + 1;
    shelf_height_ = std::max(shelf_height_, height);
    return true;
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    Glyph g;
    // A character the font lacks gets index 0, the font's own missing-character glyph.
    const int index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // Returns null for a glyph without an outline, such as a space; its advance is still kept.
    unsigned char* sdf = stbtt_GetGlyphSDF(info_.get(), scale_, index, kPadding, kOnEdge,
                                           kPixelDistance, &w, &h, &xoff, &yoff);
    int x = 0, y = 0;
    // A full atlas draws further new characters blank rather than overwrite others.
    if (sdf && place(w, h, x, y)) {
        // The field's rows are w bytes apart and the atlas's rows kAtlasSize apart, so the copy
        // goes row by row.
        for (int row = 0; row < h; ++row)
            std::copy_n(sdf + row * w, w, pixels_.begin() + (y + row) * kAtlasSize + x);
        const float size = static_cast<float>(kAtlasSize);
        g.uv_min = Vec2(static_cast<float>(x), static_cast<float>(y)) / size;
        g.uv_max = Vec2(static_cast<float>(x + w), static_cast<float>(y + h)) / size;
        // From the pen position on the baseline to the bitmap's top left corner, padding included,
        // with y growing downwards.
        g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(yoff));
        g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        dirty_ = true;
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    // Blank results are stored too, so a character that found no room is not rendered again at
    // each use.
    return glyphs_.emplace(codepoint, g).first->second;
}

float FontAtlas::kerning(char32_t left, char32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(info_.get(), static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale_;
}

void FontAtlas::bind() {
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!dirty_) return;
    // Single-channel rows are not 4-byte aligned in general.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sends the whole atlas, once for however many glyphs were added since the last bind.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels_.data());
    dirty_ = false;
}

}  // namespace engine
