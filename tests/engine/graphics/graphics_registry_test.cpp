// Scene files configure the graphics components by their registered names.
#include <gtest/gtest.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/reflect/registry.h"

using namespace engine;

namespace {

// Looks up each JSON key as a registered field and lets that field parse its value into the
// component. The type name must be the component's real type. A failed ASSERT leaves this helper
// but not the calling test, which goes on to its own checks.
void read_fields(Component& component, const char* type_name, const char* json) {
    const TypeInfo* type = Registry::instance().find(type_name);
    ASSERT_NE(type, nullptr) << type_name;
    ReadContext context("scene.json");
    const Json fields = Json::parse(json);
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* field = type->field(key);
        ASSERT_NE(field, nullptr) << key;
        field->read(&component, value, context);
    }
}

TEST(GraphicsRegistryTest, ReadsAuthoredFields) {
    Camera camera;
    read_fields(camera, "Camera",
                R"({"field_of_view": 45, "near_clip": 0.1, "far_clip": 50,
                    "clear_color": "#336699", "priority": 3})");
    EXPECT_EQ(camera.field_of_view, 45.0f);
    EXPECT_EQ(camera.far_clip, 50.0f);
    EXPECT_EQ(camera.priority, 3);
    // The last pair of hex digits, 99, is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(camera.clear_color.b, 0.6f, 1e-3f);

    MeshRenderer mesh;
    read_fields(mesh, "MeshRenderer",
                R"({"shape": "Capsule", "size": [1, 2, 1], "color": [1, 0, 0]})");
    EXPECT_EQ(mesh.shape, PrimitiveShape::Capsule);
    EXPECT_EQ(mesh.size, Vec3(1, 2, 1));
    // Three numbers are enough for a colour; alpha then is 1.
    EXPECT_EQ(mesh.color, (Color{1, 0, 0, 1}));

    Light light;
    read_fields(light, "Light", R"({"color": [1, 0.9, 0.8], "intensity": 1.5})");
    EXPECT_EQ(light.intensity, 1.5f);
}

TEST(GraphicsRegistryTest, RejectsAnUnknownShape) {
    MeshRenderer mesh;
    const FieldInfo* field = Registry::instance().find("MeshRenderer")->field("shape");
    ReadContext context("scene.json");
    // The failed read must throw before it writes, so the shape is still the Box that a new
    // renderer starts with.
    EXPECT_THROW(field->read(&mesh, "Cone", context), ContentError);
    EXPECT_EQ(mesh.shape, PrimitiveShape::Box);
}

}  // namespace
