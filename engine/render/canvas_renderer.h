#pragma once
// Draws the interface over the scene: every canvas's graphics in draw order, in screen
// pixels. Images are rectangles, or procedural pictures for their sprite's name (a rounded
// panel by default; a disc for names with "circle", "round", "dot", "knob" or "joystick"),
// cut to their fill amount, with the shine sweeping over them; texts from the font atlas.
// A graphic under a RectMask is cut to it.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/shader_program.h"
#include "engine/render/text_layout.h"
#include "engine/render/vertex_stream.h"
#include "engine/ui/canvas.h"

namespace engine {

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
    enum class Shape { Rect = 0, Rounded = 1, Disc = 2 };
    struct Command {
        std::size_t first = 0, count = 0;
        bool text = false;
        Shape shape = Shape::Rect;
        Vec2 size{0.0f};  // of the whole picture, in pixels, before any fill cuts it
        Vec4 shine_color{0.0f};
        float shine_center = 0.0f, shine_width = 0.0f;
        bool clipped = false;
        Rect clip;
    };

    CanvasRenderer(ShaderProgram program, std::unique_ptr<FontAtlas> font);
    void add_image(const Image& image, const UiDrawItem& item);
    void add_text(const Text& text, const UiDrawItem& item);

    ShaderProgram program_;
    std::unique_ptr<FontAtlas> font_;
    VertexStream stream_;
    std::vector<UiDrawItem> items_;
    std::vector<Command> commands_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
