#pragma once
// AutoplayBot: a player made of code. Before every frame it looks at the world as a player
// sees it (the screen's buttons and popups; where the items, the enemies, the monster, the
// train and the boss are; the walkable mesh) and queues touches for the next frame through
// the input layer, like fingers on a phone: the on-screen stick, drags that turn the view and
// the train gun, taps on buttons, the fire button held. It never sets game state.
//
// It plays the levels from `first` to `last` (1 to 15) in order: from the menu it answers the
// consent popup, opens the level list and picks the level, its train and gun (the selected
// ones, or with Shopping::Dearest the dearest its coins pay for, bought); on foot it walks
// the mesh path to each quest item and takes it, shoots the enemies it sees, keeps away from
// the roaming monster, boards the train, pulls the lever and takes the train gun; in battle it
// buys the upgrades its coins pay for, turns the gun to the boss and holds fire; it watches
// the rewarded videos a revive asks for, closes ads when they end, and goes on with the next
// level from the win popup. A death on foot or a lost battle is a failed attempt: the level is
// played again (after a death on foot, from the menu, as a player would after starting the
// game anew).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/options.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
class SceneObject;
}

namespace app {

// One level as the bot played it.
struct LevelResult {
    int level = 0;  // 1 to 15
    bool won = false;
    double foot_seconds = 0.0;    // game time on foot, every attempt
    double battle_seconds = 0.0;  // game time in battle, every attempt
    int coins_before = 0;
    int coins_after = 0;
    int deaths = 0;   // on foot, and trains lost
    int revives = 0;  // rewarded revives: the train's, and the level HUD's after a time-over
    int upgrades = 0;
    int attempts = 0;
    std::string train;  // what the last battle was fought with
    std::string gun;
};

class AutoplayBot {
  public:
    // Attempts at one level before the bot gives it up as lost.
    static constexpr int kMaxAttempts = 6;
    // Game time one attempt may take before the bot gives it up (a bot that is stuck).
    static constexpr double kMaxAttemptSeconds = 900.0;

    AutoplayBot(engine::World& world, int first, int last, Shopping shopping = Shopping::Keep);

    // Looks at the frame just run and queues the input for the next one. Returns true when the
    // application should be started again (the bot's way back to the menu after a death on
    // foot); the caller restarts it and loads the menu.
    bool think();
    // Counts the game time of the frame just run.
    void count_frame();

    bool finished() const { return finished_; }
    const std::vector<LevelResult>& results() const { return results_; }

  private:
    struct Finger {
        bool down = false;
        engine::Vec2 at{0.0f};
    };
    enum class Phase { None, Foot, Battle };

    // Fingers: 0 the stick, 1 drags (view, gun), 2 taps, 3 the fire button.
    void touch_begin(int id, engine::Vec2 at);
    void touch_move(int id, engine::Vec2 at);
    void touch_end(int id);
    void lift_fingers();
    // A tap on the centre of a button; false while the previous tap is still settling.
    bool tap(const engine::SceneObject* button);
    bool tap(std::string_view path);
    // A drag by (dx, dy) pixels with finger 1, begun again from a free spot when it would
    // leave the screen's middle.
    void drag(engine::Vec2 delta);
    // The stick held at `axes` (zero: centred).
    void stick(engine::Vec2 axes);

    engine::SceneObject* shown(std::string_view path) const;
    bool think_overlays();
    void think_menu();
    // The train or gun selector at `panel`: true while the bot is busy with it.
    bool think_selector(std::string_view panel, int& step);
    bool think_level();
    void think_foot();
    void think_battle();
    void aim_view(const engine::Vec3& at);
    void walk_to(const engine::Vec3& goal, bool straight);
    engine::SceneObject* enemy_in_sight(const engine::Vec3& eye) const;

    void start_attempt(int coins);
    void end_level(bool won);
    LevelResult& current();

    engine::World& world_;
    int last_;
    int wanted_;  // the level being played, 1 to 15
    Shopping shopping_;
    int chosen_ = 0;  // the level last picked from the menu
    bool finished_ = false;
    std::vector<LevelResult> results_;
    bool level_open_ = false;  // results_.back() is the level being played
    double attempt_seconds_ = 0.0;

    // What `shown` found, per path, for this scene; a path not found is looked for again a
    // few frames later (walking the scene for every button each frame is most of a frame).
    struct Found {
        engine::Ref<engine::SceneObject> object;
        std::int64_t retry_frame = 0;
    };
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const {
            return std::hash<std::string_view>()(path);
        }
    };
    mutable std::unordered_map<std::string, Found, PathHash, std::equal_to<>> found_;
    // The mesh path being walked: planned again when the goal moves or now and then.
    std::vector<engine::Vec3> corners_;
    engine::Vec3 path_goal_{0.0f};
    std::int64_t path_frame_ = -1000;

    Finger fingers_[4];
    int tap_wait_ = 0;      // frames until the next tap
    int shot_wait_ = 0;     // frames until the next pistol shot
    int upgrade_wait_ = 0;  // frames until the next upgrade tap
    engine::Vec2 drag_home_{540.0f, 1100.0f};
    bool drag_home_found_ = false;
    // In the menu, with Shopping::Dearest: per selector (train, gun), 0 while paging to the
    // last item, 1 while paging back to the first that is owned or paid for.
    int shop_step_[2] = {0, 0};
    // In battle: where the turret was on the last frame (the train's velocity).
    engine::Vec3 turret_last_{0.0f};
    bool turret_seen_ = false;

    Phase phase_ = Phase::None;
    bool won_pending_ = false;        // the win popup's continue was tapped
    bool lost_pending_ = false;       // the lose screen's continue was tapped
    std::int64_t revive_frame_ = -1;  // when the time-over panel's revive was tapped
    int scene_ = -1;                  // the build index the bot last saw
    std::uint64_t scene_serial_ = 0;

    // On foot: for getting unstuck.
    engine::Vec3 last_position_{0.0f};
    double still_seconds_ = 0.0;
    double sidestep_seconds_ = 0.0;
    float sidestep_sign_ = 1.0f;
};

}  // namespace app
