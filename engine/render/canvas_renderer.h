#pragma once
// Draws the interface over the scene: every canvas's graphics in draw order, in screen
// pixels, batched: for each layer of overlaps one draw per program (plain rectangles, shaped or
// shining pictures, texts), so that the most common picture, a plain rectangle, costs its
// pixels no more than a colour (a frame of the battle's HUD takes a few draws). Images are
// rectangles, or procedural pictures for their sprite's name (a rounded panel by default; a disc
// for names with "circle", "round", "dot", "knob" or "joystick"), cut to their fill amount, with
// the shine sweeping over them; texts from the font atlas. A graphic under a RectMask is cut to it.
// The pictures of a held button are darkened.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/shader_program.h"
#include "engine/render/text_layout.h"
#include "engine/render/vertex_stream.h"
#include "engine/ui/canvas.h"

namespace engine {

class Graphic;
class Image;
class Text;
class World;

class CanvasRenderer {
  public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // nullptr, with the reason in `error`, when the shader does not build or the font
    // cannot be loaded.
    static std::unique_ptr<CanvasRenderer> create(GlslDialect dialect, const std::string& font,
                                                  std::string& error);

    void draw(World& world, int width, int height);

  private:
    enum class Shape { Rect = 0, Rounded = 1, Disc = 2, Text = 3 };
    // What every corner of a graphic's quads carries besides its place and texture coordinate.
    struct Look {
        Vec4 color{1.0f};
        Vec4 shape{0.0f};  // kind, then the whole picture's size in pixels before a fill cuts it
        Vec4 shine_color{0.0f};
        Vec2 shine_band{0.0f};  // centre and width of the shine
        bool clipped = false;   // cut to a mask's rectangle
        Rect clip;
    };
    struct CanvasVertex {
        Vec2 position;
        Vec2 uv;
        Vec4 color;
        Vec4 shape;
        Vec4 shine_color;
        Vec2 shine_band;

        static std::span<const VertexAttribute> attributes() {
            static constexpr VertexAttribute list[] = {
                {2, offsetof(CanvasVertex, position)},    {2, offsetof(CanvasVertex, uv)},
                {4, offsetof(CanvasVertex, color)},       {4, offsetof(CanvasVertex, shape)},
                {4, offsetof(CanvasVertex, shine_color)}, {2, offsetof(CanvasVertex, shine_band)}};
            return list;
        }
    };

    // The programs, in the order a layer draws them.
    enum class Program { Plain = 0, Shaped = 1, Text = 2 };
    // One graphic's quads, in the staging list.
    struct Piece {
        Program program;
        Rect bounds;
        std::size_t first, count;
        int layer;
    };
    // A run of pieces drawn with one program.
    struct Batch {
        Program program;
        std::size_t first, count;
    };

    CanvasRenderer(ShaderProgram plain, ShaderProgram pictures, ShaderProgram texts,
                   std::unique_ptr<FontAtlas> font);
    ShaderProgram& program(Program p);
    static Look look_of(const Graphic& graphic, const UiDrawItem& item);
    void add_image(const Image& image, const UiDrawItem& item);
    void add_text(const Text& text, const UiDrawItem& item);
    void add_rect(Rect rect, Vec2 uv_min, Vec2 uv_max, const Look& look);
    // Orders the pieces into as few batches as their overlaps allow, into the stream.
    void batch_pieces();

    ShaderProgram plain_;
    ShaderProgram pictures_;
    ShaderProgram texts_;
    std::unique_ptr<FontAtlas> font_;
    VertexStream<CanvasVertex> stream_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<CanvasVertex> staging_;
    std::vector<Piece> pieces_;
    std::vector<std::size_t> order_;
    std::vector<Batch> batches_;
};

}  // namespace engine
