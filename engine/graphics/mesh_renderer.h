#pragma once
// MeshRenderer: draws a primitive shape of one colour at its object's transform. Compound
// models (vehicles, creatures, items) are trees of objects with one primitive each. While
// enabled and active it is in the world's EnabledList<MeshRenderer>, which the renderer draws.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

// Every shape is centred on the object's origin and measured in its local units:
//   Box       size.x by size.y by size.z
//   Sphere    diameters size.x, size.y, size.z (an ellipsoid when they differ)
//   Cylinder  diameters size.x and size.z, height size.y, upright along y
//   Capsule   like the cylinder, size.y the whole height including the rounded ends
//   Plane     size.x by size.z, facing up (+y); size.y is unused
enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane };

class MeshRenderer : public Component {
  public:
    PrimitiveShape shape = PrimitiveShape::Box;
    Vec3 size{1.0f};
    Color color;
    // Run-time: how far the colour is drawn towards white (0 to 1), for hit feedback.
    float flash = 0.0f;
    // Run-time: a glow over the light towards its colour, as far as its alpha (0 to 1), for a
    // warning; a flash shows over it.
    Color glow{0.0f, 0.0f, 0.0f, 0.0f};

    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(MeshRenderer)
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveShape, {engine::PrimitiveShape::Box, "Box"},
                  {engine::PrimitiveShape::Sphere, "Sphere"},
                  {engine::PrimitiveShape::Cylinder, "Cylinder"},
                  {engine::PrimitiveShape::Capsule, "Capsule"},
                  {engine::PrimitiveShape::Plane, "Plane"});
