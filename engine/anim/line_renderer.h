#pragma once
// LineRenderer: a line through points in world space, drawn with a textured material; holds
// what the renderer draws. Scrolling a texture along the line is a change of the material's
// texture offset.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

struct LineMaterial {
    std::string texture;  // texture name; empty for a plain colour
    Vec2 texture_scale{1.0f, 1.0f};
    Vec2 texture_offset{0.0f, 0.0f};
    ENGINE_DESCRIBED(LineMaterial)
};

class LineRenderer : public Component {
  public:
    float width = 0.1f;
    Color color;
    LineMaterial material;

    int point_count() const { return static_cast<int>(points_.size()); }
    // Drops points past `count`; new points are at the origin. Negative counts as 0.
    void set_point_count(int count);
    // Out of range: a warning, and nothing changes (or the origin is read).
    void set_point(int index, const Vec3& point);
    Vec3 point(int index) const;
    const std::vector<Vec3>& points() const { return points_; }

    // While enabled and active it is in the world's EnabledList<LineRenderer>.
    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(LineRenderer)

  private:
    bool in_range(int index) const;

    std::vector<Vec3> points_;
};

}  // namespace engine
