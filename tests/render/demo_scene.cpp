/*
 * Fetches the RenderDemo prefab's document from the content directory fixed at build time, then
 * has a scene loader build it in the caller's world, with no parent given.
 */
#include "demo_scene.h"

#include "engine/reflect/registry.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace demo {

engine::SceneObject& load_demo(engine::World& world) {
    engine::Content content(MORVATH_CONTENT_DIR);
    const engine::Json& document =
        content.template_document(engine::TemplateFolder::Prefabs, "RenderDemo");
    return engine::SceneLoader(world, content)
        .load_template(
            document, content.template_file(engine::TemplateFolder::Prefabs, "RenderDemo").string(),
            nullptr);
}

}  // namespace demo
