/*
 * Turns the interface's draw list into coloured quads and draws them in few GL calls. draw() opens
 * a piece for each image or text it meets; add_image() or add_text() settles its look, and
 * add_rect() appends the vertices to staging_ and widens the piece at the back of pieces_.
 * batch_pieces() then sorts the pieces by layer and program and copies their vertices to stream_
 * in that order, one batch per run of the same program. Colour, shape and shine travel in the
 * vertices, so pictures that differ in them can still share a draw.
 */
#include "engine/render/canvas_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/shine_effect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Positions are in pixels with y upwards from the bottom left; dividing by u_screen maps them to
// -1..1, so x = 200 on a screen 800 wide becomes -0.5. The flat values are equal at all corners of
// a quad and need no interpolation.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_shine_color;
layout(location = 5) in vec2 a_shine_band;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_shine_color;
flat out vec2 v_shine_band;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_shine_color = a_shine_color;
    v_shine_band = a_shine_band;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Plain rectangles: only their colour.
constexpr const char* kPlainFragment = R"(
in vec4 v_color;
layout(location = 0) out vec4 frag_color;
void main() {
    frag_color = v_color;
}
)";

// Pictures: their kind, size and shine travel with their vertices (masks cut the quads
// themselves). A picture is a signed distance in pixels from the outline of its shape.
constexpr const char* kPictureFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_shape;  // kind (0 rectangle, 1 rounded, 2 disc), width, height
flat in vec4 v_shine_color;
flat in vec2 v_shine_band;  // centre, width
layout(location = 0) out vec4 frag_color;
void main() {
    float kind = v_shape.x;
    vec2 size = v_shape.yz;
    vec2 half_size = size * 0.5;
    vec2 p = (v_uv - 0.5) * size;
    float coverage = 1.0;
    if (kind > 1.5) {
        float d = (length(p / max(half_size, vec2(0.5))) - 1.0) * min(half_size.x, half_size.y);
        coverage = clamp(0.5 - d, 0.0, 1.0);
    } else if (kind > 0.5) {
        float r = min(min(half_size.x, half_size.y), max(6.0, 0.18 * min(size.x, size.y)));
        float d = length(max(abs(p) - (half_size - r), 0.0)) - r;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    }
    vec3 rgb = v_color.rgb;
    if (v_shine_color.a > 0.0) {
        // A slanted band moving left to right.
        float x = v_uv.x + (v_uv.y - 0.5) * 0.3;
        float band = clamp(1.0 - abs(x - v_shine_band.x) / max(v_shine_band.y * 0.5, 0.001), 0.0, 1.0);
        rgb = mix(rgb, v_shine_color.rgb, v_shine_color.a * band);
    }
    frag_color = vec4(rgb, v_color.a * coverage);
}
)";

// Texts: a distance field from the font atlas, 0.5 on the outline.
constexpr const char* kTextFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
layout(location = 0) out vec4 frag_color;
void main() {
    float field = texture(u_atlas, v_uv).r;
    float edge = max(fwidth(field) * 0.75, 0.001);
    frag_color = vec4(v_color.rgb, v_color.a * smoothstep(0.5 - edge, 0.5 + edge, field));
}
)";

// How much of its colour a picture keeps while its button is held down.
constexpr float kPressedTint = 0.7f;

// Only the name is lowered, so the word must be given in lower case. The cast is needed because
// tolower is undefined for negative char values.
bool name_has(const std::string& name, std::string_view word) {
    const auto it = std::search(
        name.begin(), name.end(), word.begin(), word.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != name.end();
}

Vec4 to_vec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A held button darkens its own pictures and those of its children (an icon on it).
bool under_pressed_button(const SceneObject& object) {
    // Looks one level up and no further: a grandchild of the button keeps its full colour.
    const Transform* parent = object.transform().parent();
    const SceneObject* candidates[] = {&object, parent ? &parent->object() : nullptr};
    for (const SceneObject* o : candidates) {
        if (!o) continue;
        const Button* button = o->get_component_of_kind<Button>();
        if (button && button->is_pressed() && button->is_active_and_enabled()) return true;
    }
    return false;
}

}  // namespace

// Adds one quad to the last piece, so a piece must have been pushed before the call. A quad wholly
// outside its mask adds nothing and leaves the piece as it was.
void CanvasRenderer::add_rect(Rect rect, Vec2 uv_min, Vec2 uv_max, const Look& look) {
    if (look.clipped) {
        // Cut to the mask, the texture coordinates with it.
        const Rect cut{glm::max(rect.min, look.clip.min), glm::min(rect.max, look.clip.max)};
        if (cut.max.x <= cut.min.x || cut.max.y <= cut.min.y) return;
        const Vec2 size = glm::max(rect.size(), Vec2(1e-6f));
        // Keeps the picture in place instead of squeezing it into the mask: for a rect from x = 0
        // to 100 with u from 0 to 1, a mask starting at 25 gives u = 0.25.
        const auto uv_at = [&](Vec2 p) {
            return uv_min + (p - rect.min) / size * (uv_max - uv_min);
        };
        // Both results are taken before anything is assigned, because uv_at reads rect, uv_min and
        // uv_max by reference and would see the new values.
        const Vec2 cut_uv_min = uv_at(cut.min), cut_uv_max = uv_at(cut.max);
        uv_min = cut_uv_min;
        uv_max = cut_uv_max;
        rect = cut;
    }
    auto corner = [&](float x, float y, float u, float v) {
        return CanvasVertex{{x, y},     {u, v},           look.color,
                            look.shape, look.shine_color, look.shine_band};
    };
    const CanvasVertex corners[] = {corner(rect.min.x, rect.min.y, uv_min.x, uv_min.y),
                                    corner(rect.max.x, rect.min.y, uv_max.x, uv_min.y),
                                    corner(rect.max.x, rect.max.y, uv_max.x, uv_max.y),
                                    corner(rect.min.x, rect.max.y, uv_min.x, uv_max.y)};
    staging_.insert(staging_.end(),
                    {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
    // The bounds cover only what is left after clipping, so hidden parts cause no overlaps in
    // batch_pieces(). The first quad replaces the initial bounds, which describe no real area.
    Piece& piece = pieces_.back();
    piece.bounds = piece.count == 0 ? rect
                                    : Rect{glm::min(piece.bounds.min, rect.min),
                                           glm::max(piece.bounds.max, rect.max)};
    piece.count += 6;
}

// Stops at the first step that fails and returns null, so the constructor is reached only with
// three built programs and a loaded font.
std::unique_ptr<CanvasRenderer> CanvasRenderer::create(GlslDialect dialect, const std::string& font,
                                                       std::string& error) {
    ShaderProgram plain = ShaderProgram::build(kVertex, kPlainFragment, dialect, error);
    if (!plain) return nullptr;
    ShaderProgram pictures = ShaderProgram::build(kVertex, kPictureFragment, dialect, error);
    if (!pictures) return nullptr;
    ShaderProgram texts = ShaderProgram::build(kVertex, kTextFragment, dialect, error);
    if (!texts) return nullptr;
    std::unique_ptr<FontAtlas> atlas = FontAtlas::load(font, error);
    if (!atlas) return nullptr;
    return std::unique_ptr<CanvasRenderer>(new CanvasRenderer(std::move(plain), std::move(pictures),
                                                              std::move(texts), std::move(atlas)));
}

CanvasRenderer::CanvasRenderer(ShaderProgram plain, ShaderProgram pictures, ShaderProgram texts,
                               std::unique_ptr<FontAtlas> font)
    : plain_(std::move(plain)),
      pictures_(std::move(pictures)),
      texts_(std::move(texts)),
      font_(std::move(font)) {}

ShaderProgram& CanvasRenderer::program(Program p) {
    switch (p) {
        case Program::Plain:
            return plain_;
        case Program::Shaped:
            return pictures_;
        case Program::Text:
            break;
    }
    return texts_;
}

// Fills what images and texts have in common; shape and shine keep Look's defaults until the
// caller sets them.
CanvasRenderer::Look CanvasRenderer::look_of(const Graphic& graphic, const UiDrawItem& item) {
    Look look;
    look.color = to_vec4(graphic.color);
    look.clipped = item.clipped;
    look.clip = item.clip;
    return look;
}

void CanvasRenderer::add_image(const Image& image, const UiDrawItem& item) {
    const Rect full = item.rect;
    const Rect shown = image.filled_rect(full);
    const Vec2 size = full.size();
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(size.x > 0.0f && size.y > 0.0f) || !(shown.size().x > 0.0f && shown.size().y > 0.0f))
        return;
    Shape shape = Shape::Rect;
    if (image.sprite) {
        const std::string& name = image.sprite->name;
        const bool round = name_has(name, "circle") || name_has(name, "round") ||
                           name_has(name, "dot") || name_has(name, "knob") ||
                           name_has(name, "joystick");
        shape = round ? Shape::Disc : Shape::Rounded;
    }
    Look look = look_of(image, item);
    // The shader tells the kinds apart by number, so Shape's values must match its thresholds of
    // 0.5 and 1.5. The size is that of the whole rectangle, not the filled part, so a partly
    // filled bar keeps the outline of the full one. A rounded 100 by 40 picture gets a corner
    // radius of 0.18 * 40 = 7.2 pixels.
    look.shape = {static_cast<float>(shape), size.x, size.y, 0.0f};
    if (under_pressed_button(image.object())) look.color *= Vec4(Vec3(kPressedTint), 1.0f);
    if (const ShineEffect* shine = image.object().get_component_of_kind<ShineEffect>();
        shine && shine->is_active_and_enabled()) {
        // The band is in texture coordinates and fades from its centre to half its width on either
        // side: at mid-height, progress 0.5 and width 0.2 light the stretch from 0.4 to 0.6.
        look.shine_color = to_vec4(shine->color);
        look.shine_band = {shine->progress(), shine->width};
    }
    // The plain program ignores shape and shine, so a picture with either must move to the shaped
    // one.
    if (shape != Shape::Rect || look.shine_color.w > 0.0f) pieces_.back().program = Program::Shaped;
    // The picture's coordinates span the whole rectangle, so a fill reveals part of it.
    add_rect(shown, (shown.min - full.min) / size, (shown.max - full.min) / size, look);
}

void CanvasRenderer::add_text(const Text& text, const UiDrawItem& item) {
    if (text.text.empty()) return;
    glyphs_.resize(0);
    // Only the vertical scale affects the letters: font size 20 at scale.y 1.5 is laid out at 30.
    layout_text(*font_, text.text, static_cast<float>(text.font_size) * item.scale.y, item.rect,
                text.alignment, glyphs_);
    Look look = look_of(text, item);
    look.shape = {static_cast<float>(Shape::Text), 0.0f, 0.0f, 0.0f};
    for (const GlyphQuad& g : glyphs_) {
        // Atlas rows run downwards, the screen's upwards.
        add_rect(g.screen, {g.uv_min.x, g.uv_max.y}, {g.uv_max.x, g.uv_min.y}, look);
    }
}

void CanvasRenderer::draw(World& world, int width, int height) {
    UiSystem* ui = world.subsystem<UiSystem>();
    if (!ui) return;
    staging_.resize(0);
    pieces_.resize(0);
    for (const UiDrawItem& item : ui->draw_list()) {
        const Graphic* graphic = item.graphic.get();
        if (!graphic || graphic->color.a <= 0.0f) continue;
        // The kind bit is what makes the static_cast valid; graphics that are neither image nor
        // text are skipped below.
        const auto* image =
            graphic->has_kind_bit(Image::kind_bit()) ? static_cast<const Image*>(graphic) : nullptr;
        const auto* text =
            graphic->has_kind_bit(Text::kind_bit()) ? static_cast<const Text*>(graphic) : nullptr;
        if (!image && !text) continue;
        // Pushed before the vertices exist, because add_rect() writes to the last piece. Its
        // vertices start at the current end of staging_ and stay contiguous; an image begins as
        // Plain and add_image() may change that.
        pieces_.push_back({text ? Program::Text : Program::Plain, {}, staging_.size(), 0, 0});
        if (image)
            add_image(*image, item);
        else
            add_text(*text, item);
        // Empty texts and fully masked graphics end here, so later steps can count on at least one
        // quad in each piece.
        if (pieces_.back().count == 0) pieces_.pop_back();
    }
    if (pieces_.empty()) return;
    batch_pieces();

    glViewport(0, 0, width, height);
    // Order alone decides what covers what, so depth testing is off. It and culling stay off on
    // return; only blending is switched back.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
    for (ShaderProgram* p : {&plain_, &pictures_, &texts_}) {
        p->use();
        p->set("u_screen", screen);
    }
    // The loop ends with texts_, which is therefore still the program in use here. 0 is the
    // texture unit made active before the font is bound.
    texts_.set("u_atlas", 0);
    glActiveTexture(GL_TEXTURE0);
    // After the layout: glyphs met for the first time this frame go up with the texture.
    font_->bind();
    stream_.upload();
    for (const Batch& batch : batches_) {
        program(batch.program).use();
        stream_.draw(batch.first, batch.count);
    }
    glDisable(GL_BLEND);
}

void CanvasRenderer::batch_pieces() {
    // A piece's layer: no lower than that of any earlier piece it overlaps, and above it when
    // that one's program comes later in a layer. Layer by layer the plain rectangles are drawn
    // first, then the other pictures, then the texts; so whatever overlaps comes out in the
    // order of the draw list, and a frame takes up to three draws a layer (an interface has
    // few: labels on buttons on panels).
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        // Earlier pieces already have their final layers, so one pass is enough. Rectangles that
        // only share an edge do not count as overlapping.
        for (std::size_t j = 0; j < i; ++j) {
            const Piece& under = pieces_[j];
            const bool overlap = piece.bounds.min.x < under.bounds.max.x &&
                                 under.bounds.min.x < piece.bounds.max.x &&
                                 piece.bounds.min.y < under.bounds.max.y &&
                                 under.bounds.min.y < piece.bounds.max.y;
            // For example, a shaped panel and the label on it both stay in layer 0, as texts are
            // drawn after pictures. A second panel over that label must rise to layer 1, or the
            // label would show through it, and its own label follows it to layer 1.
            if (overlap)
                piece.layer =
                    std::max(piece.layer, under.layer + (under.program > piece.program ? 1 : 0));
        }
    }
    order_.resize(pieces_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Overlapping pieces may share both layer and program, and then only the stable sort keeps
    // them in draw list order.
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
        return std::pair(pieces_[a].layer, pieces_[a].program) <
               std::pair(pieces_[b].layer, pieces_[b].program);
    });
    stream_.clear();
    batches_.resize(0);
    for (const std::size_t i : order_) {
        const Piece& piece = pieces_[i];
        // first is counted in vertices of stream_, not staging_, since the sort has changed their
        // order.
        if (batches_.empty() || batches_.back().program != piece.program)
            batches_.push_back({piece.program, stream_.size(), 0});
        stream_.append(&staging_[piece.first], piece.count);
        batches_.back().count += piece.count;
    }
}

}  // namespace engine
