#pragma once
// Shared by the scene tests: a throw-away content folder, and a probe component with a field
// of every kind the registry knows.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/reflect/event_binding.h"
#include "engine/scene/content.h"
#include "engine/scene/record_ref.h"

namespace scene_test {

// A content folder under the system's temporary directory, removed at the end of the test.
class TempContent {
  public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes a file below the folder ("scenes/a.json").
    void write(const std::string& relative, const std::string& text) const;
    const std::filesystem::path& root() const { return root_; }
    std::shared_ptr<engine::Content> content() const {
        return std::make_shared<engine::Content>(root_);
    }
    std::string file(const std::string& relative) const { return (root_ / relative).string(); }

  private:
    std::filesystem::path root_;
};

enum class SceneProbeMode { Idle, Busy };

// An upgrade level as content records hold it.
struct SceneProbeLevel {
    int price = 0;
    float value = 0;
    ENGINE_DESCRIBED(SceneProbeLevel)
};

// A content record type.
struct SceneProbeItem {
    std::string title;
    std::vector<SceneProbeLevel> levels;
    engine::RecordRef<SceneProbeItem> next;
    ENGINE_DESCRIBED(SceneProbeItem)
};

class SceneProbe : public engine::Component {
  public:
    bool flag = false;
    int count = 0;
    float ratio = 0;
    std::string label;
    SceneProbeMode mode = SceneProbeMode::Idle;
    engine::Vec2 size{0.0f};
    engine::Vec3 offset{0.0f};
    engine::Color tint;
    std::vector<SceneProbeLevel> levels;
    engine::Ref<engine::SceneObject> other;
    engine::Ref<SceneProbe> partner;
    engine::Ref<engine::Transform> anchor;
    std::vector<engine::Ref<engine::SceneObject>> items;
    std::vector<engine::EventBinding> on_fire;
    engine::RecordRef<SceneProbeItem> item;

    // What on_create saw of the references.
    bool other_set_at_create = false;
    bool partner_set_at_create = false;
    int creates = 0;

    // Operations of every argument kind; each records its call.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void SetFlag(bool v) { calls.push_back("SetFlag " + std::to_string(v)); }
    void Add(int v) {
        count += v;
        calls.push_back("Add " + std::to_string(v));
    }
    void Scale(float v) { calls.push_back("Scale " + std::to_string(v)); }
    void Say(const std::string& v);  // also writes "NAME: TEXT" to the log
    void Point(engine::SceneObject* v) {
        calls.push_back("Point " + (v ? v->name() : std::string("null")));
    }
    void Pair(SceneProbe* v) {
        calls.push_back("Pair " + (v ? v->object().name() : std::string("null")));
    }
    void Fire();

    void on_create() override;

    ENGINE_DESCRIBED(SceneProbe)

  private:
    int fired_ = 0;
};

// A component type that cannot be made from content.
class AbstractSceneProbe : public engine::Component {
  public:
    virtual void act() = 0;
    ENGINE_DESCRIBED(AbstractSceneProbe)
};

}  // namespace scene_test

ENGINE_ENUM_NAMES(scene_test::SceneProbeMode, {scene_test::SceneProbeMode::Idle, "Idle"},
                  {scene_test::SceneProbeMode::Busy, "Busy"});
