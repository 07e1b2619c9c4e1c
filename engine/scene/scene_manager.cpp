#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"

namespace engine {

SceneManager& SceneManager::of(World& world) {
    SceneManager& manager = world.ensure_subsystem<SceneManager>();
    manager.world_ = &world;
    return manager;
}

Content& SceneManager::content() {
    if (!content_) content_ = Content::shared_default();
    return *content_;
}

Content& content_of(World& world) {
    if (SceneManager* manager = world.subsystem<SceneManager>()) return manager->content();
    return *Content::shared_default();  // kept by the default until it changes
}

std::shared_ptr<SceneLoadOperation> SceneManager::request(int build_index) {
    auto load = std::make_shared<SceneLoadOperation>();
    load->name_ = content().scene_at(build_index);
    load->build_index_ = build_index;
    load->file_ = content().scene_file(load->name_).string();
    return load;
}

std::shared_ptr<SceneLoadOperation> SceneManager::request(std::string_view scene) {
    auto load = std::make_shared<SceneLoadOperation>();
    load->file_ = content().scene_file(scene).string();
    load->name_ = std::string(scene);
    load->build_index_ = content().build_index_of(scene);
    return load;
}

void SceneManager::read(SceneLoadOperation& load) {
    if (load.document_.is_null()) load.document_ = read_json_file(load.file_);
    content().layer_collisions();  // a broken physics.json is reported as a broken scene is
}

void SceneManager::set_layer_collisions() {
    const LayerCollisions& layers = content().layer_collisions();
    if (PhysicsWorld* physics = world_->subsystem<PhysicsWorld>())
        physics->set_layer_collisions(layers);
    else if (!layers.everything_meets())
        world_->ensure_subsystem<PhysicsWorld>().set_layer_collisions(layers);
}

void SceneManager::observe(const std::string& scene, bool at_once) {
    if (load_observer_ && world_ && !world_->locked() && !world_->current_phase() && !activating_)
        load_observer_(scene, at_once);
}

void SceneManager::activate(SceneLoadOperation& load) {
    if (!world_) throw std::logic_error("SceneManager: use SceneManager::of(world)");
    read(load);
    world_->begin_new_scene();
    set_layer_collisions();  // before the scene's colliders start
    active_build_index_ = -1;
    active_name_.clear();
    activating_ = true;
    try {
        SceneLoader(*world_, content()).load_scene(load.document_, load.file_);
    } catch (...) {
        activating_ = false;
        throw;
    }
    activating_ = false;
    active_build_index_ = load.build_index_;
    active_name_ = load.name_;
    load.document_ = nullptr;
    load.progress_ = 1.0f;
    load.done_ = true;
}

void SceneManager::load(int build_index) {
    auto load = request(build_index);
    read(*load);
    direct_ = std::move(load);  // only once the file is known good
    observe(std::to_string(build_index), false);
}

void SceneManager::load(std::string_view scene) {
    auto load = request(scene);
    read(*load);
    direct_ = std::move(load);
    observe(std::string(scene), false);
}

bool SceneManager::try_load(int build_index) {
    try {
        load(build_index);
        return true;
    } catch (const ContentError& error) {
        log::error(std::string("cannot load build index ") + std::to_string(build_index) + ": " +
                   error.what());
        return false;
    }
}

void SceneManager::load_now(int build_index) {
    auto load = request(build_index);
    observe(std::to_string(build_index), true);
    load_now(std::move(load));
}

void SceneManager::load_now(std::string_view scene) {
    auto load = request(scene);
    observe(std::string(scene), true);
    load_now(std::move(load));
}

void SceneManager::load_now(std::shared_ptr<SceneLoadOperation> load) {
    // Inside a frame the world is walking the objects a load would destroy: it waits for the
    // end of the frame, as load() does.
    if (world_ && world_->locked()) {
        read(*load);
        direct_ = std::move(load);
        return;
    }
    activate(*load);
}

std::shared_ptr<SceneLoadOperation> SceneManager::load_async(int build_index) {
    background_.push_back(request(build_index));
    return background_.back();
}

std::shared_ptr<SceneLoadOperation> SceneManager::load_async(std::string_view scene) {
    background_.push_back(request(scene));
    return background_.back();
}

void SceneManager::run(World& world) {
    world_ = &world;
    if (direct_) {
        auto load = std::move(direct_);
        activate(*load);
    }
    if (background_.empty()) return;
    // Activation may load scenes that start further loads; those advance from the next frame.
    auto loads = std::move(background_);
    background_.clear();
    for (auto& load : loads) {
        if (++load->frames_ == 1) read(*load);
        load->progress_ =
            std::min(kHeldProgress, kHeldProgress * static_cast<float>(load->frames_) /
                                        static_cast<float>(background_frames_));
        if (load->progress_ >= kHeldProgress && load->allow_scene_activation)
            activate(*load);
        else
            background_.push_back(std::move(load));
    }
}

}  // namespace engine
