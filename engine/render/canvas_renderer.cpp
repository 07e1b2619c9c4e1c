#include "engine/render/canvas_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/shine_effect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures are signed distances in pixels from the outline of their shape; texts read a
// distance field from the atlas.
constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform int u_text;
uniform int u_shape;
uniform vec2 u_size;
uniform vec4 u_shine_color;
uniform float u_shine_center;
uniform float u_shine_width;
uniform sampler2D u_atlas;
layout(location = 0) out vec4 frag_color;
void main() {
    if (u_text == 1) {
        float field = texture(u_atlas, v_uv).r;
        float edge = max(fwidth(field) * 0.75, 0.001);
        frag_color = vec4(v_color.rgb, v_color.a * smoothstep(0.5 - edge, 0.5 + edge, field));
        return;
    }
    vec2 half_size = u_size * 0.5;
    vec2 p = (v_uv - 0.5) * u_size;
    float coverage = 1.0;
    if (u_shape == 1) {
        float r = min(min(half_size.x, half_size.y), max(6.0, 0.18 * min(u_size.x, u_size.y)));
        float d = length(max(abs(p) - (half_size - r), 0.0)) - r;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    } else if (u_shape == 2) {
        float d = (length(p / max(half_size, vec2(0.5))) - 1.0) * min(half_size.x, half_size.y);
        coverage = clamp(0.5 - d, 0.0, 1.0);
    }
    vec3 rgb = v_color.rgb;
    if (u_shine_color.a > 0.0) {
        // A slanted band moving left to right.
        float x = v_uv.x + (v_uv.y - 0.5) * 0.3;
        float band = clamp(1.0 - abs(x - u_shine_center) / max(u_shine_width * 0.5, 0.001), 0.0, 1.0);
        rgb = mix(rgb, u_shine_color.rgb, u_shine_color.a * band);
    }
    frag_color = vec4(rgb, v_color.a * coverage);
}
)";

bool name_has(const std::string& name, std::string_view word) {
    const auto it = std::search(
        name.begin(), name.end(), word.begin(), word.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != name.end();
}

Vec4 to_vec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

void add_rect(VertexStream& stream, const Rect& rect, Vec2 uv_min, Vec2 uv_max, const Vec4& color) {
    stream.add_quad({{{rect.min.x, rect.min.y, 0}, {uv_min.x, uv_min.y}, color},
                     {{rect.max.x, rect.min.y, 0}, {uv_max.x, uv_min.y}, color},
                     {{rect.max.x, rect.max.y, 0}, {uv_max.x, uv_max.y}, color},
                     {{rect.min.x, rect.max.y, 0}, {uv_min.x, uv_max.y}, color}});
}

}  // namespace

std::unique_ptr<CanvasRenderer> CanvasRenderer::create(GlslDialect dialect, const std::string& font,
                                                       std::string& error) {
    ShaderProgram program = ShaderProgram::build(kVertex, kFragment, dialect, error);
    if (!program) return nullptr;
    std::unique_ptr<FontAtlas> atlas = FontAtlas::load(font, error);
    if (!atlas) return nullptr;
    return std::unique_ptr<CanvasRenderer>(
        new CanvasRenderer(std::move(program), std::move(atlas)));
}

CanvasRenderer::CanvasRenderer(ShaderProgram program, std::unique_ptr<FontAtlas> font)
    : program_(std::move(program)), font_(std::move(font)) {}

void CanvasRenderer::add_image(const Image& image, const UiDrawItem& item) {
    const Rect full = item.rect;
    const Rect shown = image.filled_rect(full);
    const Vec2 size = full.size();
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
    Command command{.first = stream_.size(),
                    .count = 6,
                    .shape = shape,
                    .size = size,
                    .clipped = item.clipped,
                    .clip = item.clip};
    if (const ShineEffect* shine = image.object().get_component<ShineEffect>();
        shine && shine->is_active_and_enabled()) {
        command.shine_color = to_vec4(shine->color);
        command.shine_center = shine->progress();
        command.shine_width = shine->width;
    }
    // The picture's coordinates span the whole rectangle, so a fill reveals part of it.
    const Vec2 uv_min = (shown.min - full.min) / size;
    const Vec2 uv_max = (shown.max - full.min) / size;
    add_rect(stream_, shown, uv_min, uv_max, to_vec4(image.color));
    commands_.push_back(command);
}

void CanvasRenderer::add_text(const Text& text, const UiDrawItem& item) {
    const std::optional<UiFrame> frame = frame_of(text.object());
    if (!frame || text.text.empty()) return;
    glyphs_.resize(0);
    layout_text(*font_, text.text, static_cast<float>(text.font_size) * frame->scale.y, item.rect,
                text.alignment, glyphs_);
    if (glyphs_.empty()) return;
    const Vec4 color = to_vec4(text.color);
    const std::size_t first = stream_.size();
    for (const GlyphQuad& g : glyphs_) {
        // Atlas rows run downwards, the screen's upwards.
        add_rect(stream_, g.screen, {g.uv_min.x, g.uv_max.y}, {g.uv_max.x, g.uv_min.y}, color);
    }
    commands_.push_back({.first = first,
                         .count = stream_.size() - first,
                         .text = true,
                         .clipped = item.clipped,
                         .clip = item.clip});
}

void CanvasRenderer::draw(World& world, int width, int height) {
    UiSystem* ui = world.subsystem<UiSystem>();
    if (!ui) return;
    ui->build_draw_list(items_);
    stream_.clear();
    commands_.resize(0);
    for (const UiDrawItem& item : items_) {
        const Graphic* graphic = item.graphic.get();
        if (!graphic || graphic->color.a <= 0.0f) continue;
        if (const auto* image = dynamic_cast<const Image*>(graphic))
            add_image(*image, item);
        else if (const auto* text = dynamic_cast<const Text*>(graphic))
            add_text(*text, item);
    }
    if (commands_.empty()) return;

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("u_screen", Vec2(static_cast<float>(width), static_cast<float>(height)));
    program_.set("u_atlas", 0);
    glActiveTexture(GL_TEXTURE0);
    font_->bind();
    stream_.upload();
    for (const Command& c : commands_) {
        if (c.clipped) {
            const Vec2 min = glm::floor(c.clip.min), max = glm::ceil(c.clip.max);
            if (max.x <= min.x || max.y <= min.y) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(min.x), static_cast<GLint>(min.y),
                      static_cast<GLsizei>(max.x - min.x), static_cast<GLsizei>(max.y - min.y));
        }
        program_.set("u_text", c.text ? 1 : 0);
        program_.set("u_shape", static_cast<int>(c.shape));
        program_.set("u_size", c.size);
        program_.set("u_shine_color", c.shine_color);
        program_.set("u_shine_center", c.shine_center);
        program_.set("u_shine_width", c.shine_width);
        stream_.draw(c.first, c.count);
        if (c.clipped) glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_BLEND);
}

}  // namespace engine
