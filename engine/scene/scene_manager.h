#pragma once
// SceneManager: loads scenes by build index or name, directly or in the background.
//
// A direct load requested during a frame happens at the end of that frame: every object that
// is not persistent is destroyed, the world's physics takes the content's layer collisions
// (physics.json), then the new scene's objects are created. A background load
// advances its progress over frames, holds at 0.9 while its activation is not allowed, and
// makes the scene appear (as a direct load would) once it is.
//
// The scene file is read when the load is requested, so that a missing or malformed file is
// reported (as a ContentError) while the current scene still stands.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/content.h"

namespace engine {

// A background load.
class SceneLoadOperation {
  public:
    // 0 to 0.9 while loading, 1 once the scene has appeared.
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    // While false, loading stops at 0.9 and the scene does not appear.
    bool allow_scene_activation = true;

    int build_index() const { return build_index_; }
    const std::string& scene_name() const { return name_; }

  private:
    friend class SceneManager;
    std::string name_;
    int build_index_ = -1;
    std::string file_;
    Json document_;
    int frames_ = 0;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager final : public Subsystem {
  public:
    static constexpr float kHeldProgress = 0.9f;

    // The world's scene manager, added on first use.
    static SceneManager& of(World& world);

    // The content scenes come from; the shared default content unless set.
    void set_content(std::shared_ptr<Content> content) { content_ = std::move(content); }
    Content& content();

    // A direct load, at the end of the current frame. Out-of-range indices, unknown names and
    // unreadable files are ContentErrors, thrown here.
    void load(int build_index);
    void load(std::string_view scene);
    // load(), for the game's own scene changes: a ContentError is written to the error log
    // instead of thrown, and the current scene stays. False when nothing will load.
    bool try_load(int build_index);
    // A direct load at once: start-up, and tests and scripts between frames. Inside a frame
    // it waits for the frame's end, as load() does.
    void load_now(int build_index);
    void load_now(std::string_view scene);
    // A background load; `allow_scene_activation` of the operation holds it at 0.9.
    std::shared_ptr<SceneLoadOperation> load_async(int build_index);
    std::shared_ptr<SceneLoadOperation> load_async(std::string_view scene);
    bool load_pending() const { return direct_ != nullptr || !background_.empty(); }

    // Sees every direct load asked for from outside the game, between frames (the runner's
    // start scene, a script's `load`), with the scene as asked for (a build index or a
    // name) and whether it happens at once (load_now) or at the end of the next frame: input
    // recording replays them. Loads the game asks for in its frames are not seen.
    using LoadObserver = std::function<void(const std::string& scene, bool at_once)>;
    void set_load_observer(LoadObserver observer) { load_observer_ = std::move(observer); }

    // The scene that appeared last: its build index (-1 for one loaded by name outside the
    // build list, or before any load) and name.
    int active_build_index() const { return active_build_index_; }
    const std::string& active_scene_name() const { return active_name_; }

    // Frames a background load takes to reach 0.9.
    void set_background_load_frames(int frames) { background_frames_ = frames > 0 ? frames : 1; }
    int background_load_frames() const { return background_frames_; }

    // The end of the frame, after the deferred destroys: a pending load appears.
    Phase phase() const override { return Phase::EndOfFrame; }
    void run(World& world) override;

  private:
    std::shared_ptr<SceneLoadOperation> request(int build_index);
    std::shared_ptr<SceneLoadOperation> request(std::string_view scene);
    void read(SceneLoadOperation& load);
    void load_now(std::shared_ptr<SceneLoadOperation> load);
    void activate(SceneLoadOperation& load);
    // The content's layer collisions to the world's physics.
    void set_layer_collisions();
    void observe(const std::string& scene, bool at_once);

    World* world_ = nullptr;
    std::shared_ptr<Content> content_;
    std::shared_ptr<SceneLoadOperation> direct_;
    std::vector<std::shared_ptr<SceneLoadOperation>> background_;
    int background_frames_ = 30;
    int active_build_index_ = -1;
    std::string active_name_;
    LoadObserver load_observer_;
    bool activating_ = false;  // objects of a scene being created may ask for loads too
};

// The content a world's scenes come from: its scene manager's, else the shared default.
Content& content_of(World& world);

}  // namespace engine
