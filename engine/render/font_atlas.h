#pragma once
// A TrueType font drawn from signed distance fields: each glyph is rendered once, at a base
// size, into a shared texture when first needed, and scales to any text size from there.
// Metrics are in pixels at the base size. The texture's red channel holds the field, 0.5 on
// the outline.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl.h"

struct stbtt_fontinfo;

namespace engine {

class FontAtlas {
  public:
    // The em size of the base glyphs, in pixels.
    static constexpr float kBaseSize = 48.0f;

    struct Glyph {
        Vec2 uv_min{0.0f}, uv_max{0.0f};
        Vec2 offset{0.0f};  // top left of its quad from the pen, y down from the baseline
        Vec2 size{0.0f};    // of its quad (zero for a blank like the space)
        float advance = 0.0f;
    };

    // nullptr, with the reason in `error`, when the file cannot be read or is no font.
    static std::unique_ptr<FontAtlas> load(const std::string& path, std::string& error);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // A character the font lacks is drawn as the font's missing-glyph box.
    const Glyph& glyph(char32_t codepoint);
    float kerning(char32_t left, char32_t right) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float line_height() const { return ascent_ - descent_ + line_gap_; }

    // Uploads new glyphs and binds the texture to the active texture unit.
    void bind();

  private:
    FontAtlas(std::vector<unsigned char> file, std::unique_ptr<stbtt_fontinfo> info);
    bool place(int width, int height, int& x, int& y);

    std::vector<unsigned char> file_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float scale_ = 1.0f;
    float ascent_ = 0.0f, descent_ = 0.0f, line_gap_ = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs_;
    // The texture's pixels, kept to upload glyphs added since the last bind.
    std::vector<unsigned char> pixels_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
    bool dirty_ = true;
    GLuint texture_ = 0;
};

}  // namespace engine
