#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/ad_overlay.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/field_path.h"
#include "engine/tween/path_animation.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/data/pref_data.h"
#include "game/foot/enemy_controller.h"
#include "game/foot/game_controller.h"
#include "game/foot/gameplay_buttons.h"
#include "game/foot/gun.h"
#include "game/foot/morvath_enemy.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_controller.h"
#include "game/foot/player_movement.h"
#include "game/foot/task_manager.h"
#include "game/train/boss.h"
#include "game/train/bullet_rocket.h"
#include "game/train/canvas_train.h"
#include "game/train/gun_control.h"
#include "game/train/train_control.h"

namespace app {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kTapFrames = 8;              // a tap, then time for the screen to answer it
constexpr int kShotFrames = 6;             // between two pistol shots
constexpr int kReviveWaitFrames = 300;     // for the video a revive asked for
constexpr float kPixelsPerDegree = 10.0f;  // of a drag, on the view and on the train gun
constexpr float kMaxDragStep = 400.0f;     // pixels a finger moves in one frame
// Metres from the monster: within 6 m it notices the player and runs after them.
constexpr float kMonsterKeepAway = 10.0f;
constexpr float kSightRange = 16.0f;  // enemies farther off are left alone
constexpr float kReach = 2.2f;        // horizontal metres to stop at, to take an item

float flat_distance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

Vec3 flat(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }

// An angle in degrees brought into -180..180.
float wrap_degrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

float yaw_of(const Vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float elevation_of(const Vec3& d) {
    return glm::degrees(std::atan2(d.y, glm::length(Vec2(d.x, d.z))));
}

bool alive(const engine::SceneObject* object) { return object && object->active_in_hierarchy(); }

// The barrel's elevation (degrees) at which a rocket launched from `from` falls on `target`:
// it leaves along the barrel at `speed` units a second plus `up_share` of that across it,
// upwards, minus the velocity of the train it leaves (`carrier`), and then falls. The lowest
// such elevation (the flattest arc); when none reaches the target, the one that comes nearest.
float lob_elevation(const Vec3& from, const Vec3& target, float speed, float up_share,
                    const Vec3& carrier, float gravity) {
    const Vec3 across = flat(target - from);
    const float distance = glm::length(across);
    if (distance < 1e-3f) return 0.0f;
    const Vec3 h = across / distance;
    float best = 0.0f, best_miss = -std::numeric_limits<float>::infinity(), previous_miss = 0.0f;
    for (float e = -30.0f; e <= 70.0f; e += 0.5f) {
        const float r = glm::radians(e);
        const Vec3 barrel = h * std::cos(r) + Vec3(0, std::sin(r), 0);
        const Vec3 up = -h * std::sin(r) + Vec3(0, std::cos(r), 0);
        const Vec3 v = (barrel + up * up_share) * speed - carrier;
        const float ahead = glm::dot(v, h);
        if (ahead <= 0.0f) break;
        // Height above the target when the rocket is over it.
        const float t = distance / ahead;
        const float miss = from.y + v.y * t + 0.5f * gravity * t * t - target.y;
        if (miss >= 0.0f) {
            if (e == -30.0f) return e;
            // Between the last two elevations, where the miss passes 0.
            return e - 0.5f * miss / (miss - previous_miss);
        }
        previous_miss = miss;
        if (miss > best_miss) {
            best_miss = miss;
            best = e;
        }
    }
    return best;
}

}  // namespace

AutoplayBot::AutoplayBot(engine::World& world, int first, int last, Shopping shopping)
    : world_(world), last_(last), wanted_(first), shopping_(shopping) {}

// ---- fingers ----

void AutoplayBot::touch_begin(int id, Vec2 at) {
    engine::Input::of(world_).queue_touch_begin(id, at);
    fingers_[id] = {true, at};
}

void AutoplayBot::touch_move(int id, Vec2 at) {
    if (!fingers_[id].down) return touch_begin(id, at);
    if (fingers_[id].at == at) return;
    engine::Input::of(world_).queue_touch_move(id, at);
    fingers_[id].at = at;
}

void AutoplayBot::touch_end(int id) {
    if (!fingers_[id].down) return;
    engine::Input::of(world_).queue_touch_end(id, fingers_[id].at);
    fingers_[id].down = false;
}

void AutoplayBot::lift_fingers() {
    for (int id = 0; id < 4; ++id) touch_end(id);
}

bool AutoplayBot::tap(const engine::SceneObject* button) {
    if (tap_wait_ > 0 || !alive(button)) return false;
    const std::optional<engine::UiFrame> frame = engine::frame_of(*button);
    if (!frame) return false;
    const Vec2 at = frame->screen_rect().center();
    // Down and up are queued together: the input layer holds the up for the next frame.
    engine::Input::of(world_).queue_touch_begin(2, at);
    engine::Input::of(world_).queue_touch_end(2, at);
    tap_wait_ = kTapFrames;
    return true;
}

bool AutoplayBot::tap(std::string_view path) { return tap(shown(path)); }

void AutoplayBot::drag(Vec2 delta) {
    if (!drag_home_found_) {
        // A spot in the screen's middle that no button covers.
        const float w = static_cast<float>(world_.screen_width());
        const float h = static_cast<float>(world_.screen_height());
        for (const Vec2 f : {Vec2(0.5f, 0.57f), Vec2(0.5f, 0.45f), Vec2(0.35f, 0.6f),
                             Vec2(0.65f, 0.6f), Vec2(0.5f, 0.7f)}) {
            drag_home_ = Vec2(w, h) * f;
            if (!engine::is_over_interface(world_, drag_home_)) break;
        }
        drag_home_found_ = true;
    }
    Finger& finger = fingers_[1];
    if (!finger.down) {
        touch_begin(1, drag_home_);
        return;
    }
    if (std::abs(delta.x) < 0.5f && std::abs(delta.y) < 0.5f) return;
    delta = glm::clamp(delta, Vec2(-kMaxDragStep), Vec2(kMaxDragStep));
    const float w = static_cast<float>(world_.screen_width());
    const float h = static_cast<float>(world_.screen_height());
    const Vec2 lo(w * 0.1f, h * 0.4f), hi(w * 0.9f, h * 0.75f);
    const Vec2 to = glm::clamp(finger.at + delta, lo, hi);
    if (to == finger.at) {
        // At the edge: lift the finger and put it down again in the middle.
        touch_end(1);
        return;
    }
    touch_move(1, to);
}

void AutoplayBot::stick(Vec2 axes) {
    const PlayerController* player = PlayerController::instance.get();
    const engine::Joystick* joystick =
        player && player->playerMovement ? player->playerMovement->joystick.get() : nullptr;
    if (!joystick || !alive(&joystick->object())) return touch_end(0);
    const std::optional<engine::UiFrame> frame = engine::frame_of(joystick->object());
    if (!frame) return touch_end(0);
    const Vec2 centre = frame->to_screen(frame->local.center());
    const Vec2 radius = glm::abs(frame->scale) * joystick->radius * 0.98f;
    if (!fingers_[0].down) return touch_begin(0, centre);
    // The stick let go of the finger (hidden and shown again): lift it, press again.
    if (joystick->driving_pointer() != 0) return touch_end(0);
    touch_move(0, centre + axes * radius);
}

engine::SceneObject* AutoplayBot::shown(std::string_view path) const {
    constexpr int kRetryFrames = 10;
    auto entry = found_.find(path);
    if (entry == found_.end()) entry = found_.emplace(std::string(path), Found{}).first;
    Found& found = entry->second;
    const std::int64_t frame = world_.time().frame_count();
    if (!found.object && frame >= found.retry_frame) {
        found.object = engine::find_object_path(world_, path);
        found.retry_frame = frame + kRetryFrames;
    }
    engine::SceneObject* object = found.object.get();
    return alive(object) ? object : nullptr;
}

// ---- the frame ----

void AutoplayBot::count_frame() {
    const double dt = world_.time().delta_time();
    if (phase_ == Phase::Foot && level_open_) current().foot_seconds += dt;
    if (phase_ == Phase::Battle && level_open_) current().battle_seconds += dt;
    if (phase_ != Phase::None) attempt_seconds_ += dt;
}

bool AutoplayBot::think() {
    if (tap_wait_ > 0) --tap_wait_;
    if (shot_wait_ > 0) --shot_wait_;
    if (upgrade_wait_ > 0) --upgrade_wait_;
    phase_ = Phase::None;
    if (finished_) return false;

    engine::SceneManager& scenes = engine::SceneManager::of(world_);
    const int scene = scenes.active_build_index();
    if (scene != scene_ || static_cast<std::uint64_t>(world_.current_scene()) != scene_serial_) {
        // A new scene: every finger is off the glass.
        for (Finger& finger : fingers_) finger.down = false;
        drag_home_found_ = false;
        turret_seen_ = false;
        shop_step_[0] = shop_step_[1] = 0;
        found_.clear();
        path_frame_ = -1000;
        scene_ = scene;
        scene_serial_ = static_cast<std::uint64_t>(world_.current_scene());
        if (won_pending_) {
            won_pending_ = false;
            end_level(true);
            if (finished_) return false;
        }
        lost_pending_ = false;
    }
    if (think_overlays()) return false;
    if (scene == 0) {
        think_menu();
        return false;
    }
    return think_level();
}

// Ads and the consent popup, over everything else.
bool AutoplayBot::think_overlays() {
    engine::SceneObject* overlay = shown("AdOverlay");
    if (engine::AdOverlay* ad = overlay ? overlay->get_component<engine::AdOverlay>() : nullptr) {
        lift_fingers();
        // Watched to its end, then closed.
        if (ad->finished) tap("AdOverlay/Close");
        return true;
    }
    if (engine::SceneObject* yes = shown("CanvasGDPR/PopupGDPR/Main/YesButton")) {
        lift_fingers();
        tap(yes);
        return true;
    }
    return false;
}

void AutoplayBot::think_menu() {
    if (shown("CanvasMenu/GameLoad")) return;
    if (think_selector("CanvasMenu/SelectGunTrain", shop_step_[1])) return;
    if (think_selector("CanvasMenu/SelectTrain", shop_step_[0])) return;
    char entry[64];
    std::snprintf(entry, sizeof entry, "CanvasMenu/SelectLevel/List/Level%02d", wanted_);
    if (tap(entry)) {
        chosen_ = wanted_;
        return;
    }
    if (shown("CanvasMenu/SelectLevel")) return;
    tap("CanvasMenu/Menu/PlayButton");
}

bool AutoplayBot::think_selector(std::string_view panel, int& step) {
    if (!shown(panel)) return false;
    const std::string at(panel);
    if (shopping_ == Shopping::Keep) {
        tap(at + "/SelectButton");
        return true;
    }
    // Dearest: the items go up in price; page to the last, then back to the first one that is
    // owned (select it) or that the coins pay for (buy it, then select it).
    if (tap_wait_ > 0) return true;
    if (step == 0) {
        if (!tap(at + "/NextButton")) step = 1;
        return true;
    }
    if (tap(at + "/SelectButton")) return true;
    if (shown(at + "/BuyButton")) {
        const engine::SceneObject* tag = shown(at + "/BorderPrice/Price");
        const engine::Text* price = tag ? tag->get_component<engine::Text>() : nullptr;
        if (price && std::atoi(price->text.c_str()) <= PrefData::cur_coin()) {
            tap(at + "/BuyButton");
            return true;
        }
    }
    tap(at + "/PrevButton");
    return true;
}

// A level scene. True when the bot wants the application started again.
bool AutoplayBot::think_level() {
    const GameController* game = GameController::Instance.get();
    if (!game) return false;
    if (game->idlevel != wanted_ || (shopping_ == Shopping::Dearest && chosen_ != wanted_)) {
        // Not the level the bot is after (a level skipped by a failed one), or one it went on
        // to from a win popup when it goes shopping before each level: back to the menu.
        lift_fingers();
        return true;
    }
    if (!level_open_) start_attempt(PrefData::cur_coin());

    if (tap("Trailer/TitleCard/SkipButton")) return false;
    if (shown("Trailer")) return false;

    // The ends of an attempt.
    if (shown("CanvasInGame/FailLevel")) {
        lift_fingers();
        ++current().deaths;
        start_attempt(-1);
        return true;
    }
    if (shown("CanvasInGame/TimeOverLevel")) {
        lift_fingers();
        const std::int64_t frame = world_.time().frame_count();
        if (revive_frame_ < 0) {
            if (tap("CanvasInGame/TimeOverLevel/Box/ReviveButton")) {
                revive_frame_ = frame;
                ++current().revives;
            }
        } else if (frame - revive_frame_ > kReviveWaitFrames) {
            // No video came to watch: the attempt is over.
            --current().revives;
            ++current().deaths;
            start_attempt(-1);
            return true;
        }
        return false;
    }
    revive_frame_ = -1;
    if (tap("CanvasTrain/PopupRate/Main/LaterButton")) return false;
    if (shown("CanvasTrain/PopupRate")) return false;
    if (shown("CanvasTrain/PopupWinTrain")) {
        lift_fingers();
        // Tapped until the next level loads: the button shows a moment after the popup.
        if (tap("CanvasTrain/PopupWinTrain/Main/ContinueButton")) won_pending_ = true;
        return false;
    }
    if (shown("CanvasTrain/PopupReviveTrain")) {
        lift_fingers();
        if (tap("CanvasTrain/PopupReviveTrain/Main/Revive/ReviveButton")) {
            ++current().revives;
            return false;
        }
        if (shown("CanvasTrain/PopupReviveTrain/Main/Lose") &&
            tap("CanvasTrain/PopupReviveTrain/Main/ContinueButton") && !lost_pending_) {
            lost_pending_ = true;
            ++current().deaths;
            start_attempt(-1);
        }
        return false;
    }
    if (attempt_seconds_ > kMaxAttemptSeconds) {
        // Stuck: this attempt is lost.
        lift_fingers();
        ++current().deaths;
        start_attempt(-1);
        return true;
    }

    const TrainControl* train = TrainControl::instance.get();
    if (train && train->start_fire) {
        phase_ = Phase::Battle;
        touch_end(0);
        think_battle();
    } else if (!game->complete_mission) {
        phase_ = Phase::Foot;
        think_foot();
    }
    return false;
}

// ---- level bookkeeping ----

LevelResult& AutoplayBot::current() { return results_.back(); }

void AutoplayBot::start_attempt(int coins) {
    if (!level_open_) {
        LevelResult result;
        result.level = wanted_;
        result.coins_before = coins;
        results_.push_back(result);
        level_open_ = true;
    }
    ++current().attempts;
    attempt_seconds_ = 0.0;
    still_seconds_ = 0.0;
    if (current().attempts > kMaxAttempts) {
        --current().attempts;
        end_level(false);
    }
}

void AutoplayBot::end_level(bool won) {
    LevelResult& result = current();
    result.won = won;
    result.coins_after = PrefData::cur_coin();
    level_open_ = false;
    if (wanted_ >= last_) {
        finished_ = true;
        lift_fingers();
        return;
    }
    ++wanted_;
}

// ---- on foot ----

engine::SceneObject* AutoplayBot::enemy_in_sight(const Vec3& eye) const {
    const GameController* game = GameController::Instance.get();
    if (!game) return nullptr;
    engine::SceneObject* best = nullptr;
    float best_distance = kSightRange;
    for (const engine::Ref<EnemyController>& enemy : game->listEnemies) {
        if (!enemy || enemy->isDead || !alive(&enemy->object())) continue;
        const Vec3 body = enemy->transform().position() + Vec3(0.0f, 1.0f, 0.0f);
        const float distance = glm::distance(body, eye);
        if (distance >= best_distance) continue;
        // In sight: nothing between the eye and the body.
        const std::optional<engine::RaycastHit> hit = engine::physics::raycast(
            world_, engine::Ray{eye, (body - eye) / distance}, distance + 1.0f);
        if (!hit || hit->object.get() != &enemy->object()) continue;
        best = &enemy->object();
        best_distance = distance;
    }
    return best;
}

void AutoplayBot::aim_view(const Vec3& at) {
    const PlayerController* player = PlayerController::instance.get();
    const PlayerCam* cam = player ? player->playerCam.get() : nullptr;
    if (!cam) return;
    const Vec3 to = at - cam->transform().position();
    const float yaw = wrap_degrees(yaw_of(to) - cam->yRotation);
    // Positive pitch looks down.
    const float pitch = -elevation_of(to) - cam->xRotation;
    // Ten pixels turn one degree: right turns right, up looks up.
    drag(Vec2(yaw, -pitch) * kPixelsPerDegree);
}

void AutoplayBot::walk_to(const Vec3& goal, bool straight) {
    const PlayerController* player = PlayerController::instance.get();
    const PlayerMovement* movement = player ? player->playerMovement.get() : nullptr;
    if (!movement || !movement->orientation) return stick(Vec2(0.0f));
    const Vec3 me = player->transform().position();
    const float dt = world_.time().delta_time();

    // The way: the next corner of the mesh path, or straight at the goal.
    Vec3 waypoint = goal;
    if (!straight) {
        constexpr int kReplanFrames = 15;
        const std::int64_t frame = world_.time().frame_count();
        if (frame - path_frame_ >= kReplanFrames || glm::distance(goal, path_goal_) > 0.5f) {
            corners_ = engine::nav::calculate_path(world_, me, goal);
            path_goal_ = goal;
            path_frame_ = frame;
        }
        // The first corner still ahead (the walk passes them by).
        waypoint = goal;
        for (std::size_t i = 1; i < corners_.size(); ++i)
            if (flat_distance(corners_[i], me) > 0.4f) {
                waypoint = corners_[i];
                break;
            }
    }
    Vec3 way = flat(waypoint - me);
    if (glm::length(way) < 1e-3f) return stick(Vec2(0.0f));
    way = glm::normalize(way);

    // Away from the monster when it comes near.
    if (const MorvathEnemy* monster = world_.find_first<MorvathEnemy>()) {
        const Vec3 off = flat(me - monster->transform().position());
        const float distance = glm::length(off);
        if (distance < kMonsterKeepAway && distance > 1e-3f) {
            // Round it: away from it, and across, on the side the way already leans to.
            const Vec3 away = off / distance;
            Vec3 across(away.z, 0.0f, -away.x);
            if (glm::dot(across, way) < 0.0f) across = -across;
            const float danger = std::min(1.0f, (kMonsterKeepAway - distance) / 3.0f);
            way = glm::normalize(way * (1.0f - danger) + (away + across * 1.5f) * danger +
                                 Vec3(0.0f, 0.0f, 1e-4f));
        }
    }

    // Stuck against something: step sideways for a moment.
    if (glm::length(flat(me - last_position_)) < 0.5f * movement->moveSpeed * dt)
        still_seconds_ += dt;
    else
        still_seconds_ = 0.0;
    last_position_ = me;
    if (still_seconds_ > 0.6) {
        still_seconds_ = 0.0;
        sidestep_seconds_ = 0.5;
        sidestep_sign_ = -sidestep_sign_;
    }
    if (sidestep_seconds_ > 0.0) {
        sidestep_seconds_ -= dt;
        way = glm::normalize(way + Vec3(way.z, 0.0f, -way.x) * (1.5f * sidestep_sign_));
    }

    const Vec3 forward = movement->orientation->forward();
    const Vec3 right = movement->orientation->right();
    Vec2 axes(glm::dot(way, flat(right)), glm::dot(way, flat(forward)));
    if (glm::length(axes) > 1e-3f) axes = glm::normalize(axes);
    stick(axes);
}

void AutoplayBot::think_foot() {
    PlayerController* player = PlayerController::instance.get();
    const GameController* game = GameController::Instance.get();
    if (!player || !alive(&player->object()) ||
        player->statePlayer != PlayerController::StatePlayer::Living || !player->playerMovement ||
        !player->playerCam || !player->gunPlayer || !game->taskManager) {
        lift_fingers();
        return;
    }
    // The intro, a short scene, the turn to the train's back: the controls are not ours.
    if (!player->playerMovement->isHandle || !player->playerCam->isHandle) {
        lift_fingers();
        return;
    }
    const TaskManager& quest = *game->taskManager;
    const Gun& gun = *player->gunPlayer;
    const Vec3 me = player->transform().position();
    const Vec3 eye = player->playerCam->transform().position();

    // What to take next: the quest item, the train's lever, the train gun.
    engine::SceneObject* target = nullptr;
    bool aboard = false;
    if (engine::SceneObject* gun_pickup = shown("Train/GunPickup")) {
        target = gun_pickup;
        aboard = true;
    } else if (quest.idTask >= quest.taskNumb) {
        target = shown("Train/Lever");
        aboard = true;
    } else if (static_cast<std::size_t>(quest.idTask) < quest.listsItemsPickUp.size() &&
               quest.listsItemsPickUp[quest.idTask]) {
        target = &quest.listsItemsPickUp[quest.idTask]->object();
    }
    if (!target) return stick(Vec2(0.0f));
    const Vec3 goal = target->transform().position();
    // Where to stand: by the item; for the lever and the gun, aboard, on the train's middle
    // line next to them.
    Vec3 stand = goal;
    if (const TrainControl* train = TrainControl::instance.get(); aboard && train) {
        const Vec3 centre = train->transform().position();
        const Vec3 along = glm::normalize(flat(train->transform().forward()) + Vec3(0, 0, 1e-6f));
        stand = centre + along * std::clamp(glm::dot(goal - centre, along), -3.5f, 3.5f);
    }
    const float distance = flat_distance(stand, me);

    // In reach (for the lever and the gun, from aboard): stop and take it when it is offered.
    const bool in_reach = aboard ? player->isOnTrain && distance < 0.8f : distance < kReach;
    const GameplayButtons* buttons = GameplayButtons::instance.get();
    if (in_reach) {
        stick(Vec2(0.0f));
        aim_view(goal);
        // The lever takes the controls away for a while: not with the monster about on its
        // walk (once it runs after the player it cannot reach the train).
        const MorvathEnemy* monster = world_.find_first<MorvathEnemy>();
        const engine::PathAnimation* walk =
            monster ? monster->object().get_component<engine::PathAnimation>() : nullptr;
        const bool monster_near = walk && walk->tween().is_active() &&
                                  flat_distance(monster->transform().position(), me) < 10.0f;
        if (!(aboard && monster_near) && buttons && buttons->pickUpObj.get() == target &&
            gun.objectRayCastHit.get() == target)
            tap("CanvasInGame/UiGamePlay/pickUpBtn");
        return;
    }

    // Walk: the mesh path, and the last metres to the train straight on.
    walk_to(stand, aboard && (player->isOnTrain || distance < 6.0f));

    // Shoot what is in sight; else look where the walk goes, or at the item when near.
    if (engine::SceneObject* foe = enemy_in_sight(eye)) {
        aim_view(foe->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
        if (shot_wait_ == 0 && gun.objectRayCastHit.get() == foe &&
            tap("CanvasInGame/UiGamePlay/shootBtn"))
            shot_wait_ = kShotFrames;
        return;
    }
    if (distance < 6.0f)
        aim_view(goal);
    else
        aim_view(eye + glm::normalize(flat(goal - me)) * 8.0f);
}

// ---- in battle ----

void AutoplayBot::think_battle() {
    const TrainControl* train = TrainControl::instance.get();
    const Boss* boss = Boss::instance.get();
    const GunControl* turret = GunControl::instance.get();
    CanvasTrain* hud = CanvasTrain::instance.get();
    if (!train || !boss || !turret || !hud || train->dead || boss->dead || !alive(&hud->object())) {
        touch_end(1);
        touch_end(3);
        turret_seen_ = false;
        return;
    }
    if (turret->cur_gun && turret->cur_gun->data) current().gun = turret->cur_gun->data->name;
    if (const int t = PrefData::cur_train(); t >= 0 && t < static_cast<int>(train->datas.size()))
        if (train->datas[t]) current().train = train->datas[t]->name;
    // Upgrades the balance pays for (their coin face is up), one tap at a time.
    if (upgrade_wait_ == 0) {
        for (const UpgradeButton* upgrade :
             {&hud->upgrade_power, &hud->upgrade_rate, &hud->upgrade_hp, &hud->upgrade_oil}) {
            if (!upgrade->btn || !alive(&upgrade->btn->object()) ||
                !alive(upgrade->child_coin.get()))
                continue;
            if (tap(&upgrade->btn->object())) {
                ++current().upgrades;
                upgrade_wait_ = 2 * kTapFrames;
            }
            break;
        }
    }
    // The fire button held.
    if (!fingers_[3].down)
        if (engine::SceneObject* fire = shown("CanvasTrain/FireButton"))
            if (const std::optional<engine::UiFrame> frame = engine::frame_of(*fire))
                touch_begin(3, frame->screen_rect().center());
    // The gun turned to the boss: its barrel points down its back (-z).
    const Vec3 muzzle = -turret->transform().forward();
    const Vec3 from = turret->transform().position();
    const Vec3 to = boss->transform().position() + Vec3(0.0f, 1.5f, 0.0f) - from;
    const float dt = world_.time().delta_time();
    const Vec3 carrier = turret_seen_ && dt > 0.0f ? (from - turret_last_) / dt : Vec3(0.0f);
    turret_last_ = from;
    turret_seen_ = true;
    float elevation = elevation_of(to);
    // Rockets fly free and fall: the barrel raised so that their arc ends on the boss.
    const TrainGunShoot* gun = turret->cur_gun.get();
    const engine::SceneObject* shell =
        gun && gun->bullet_pool ? gun->bullet_pool->go.get() : nullptr;
    if (const BulletRocket* rocket = shell ? shell->get_component<BulletRocket>() : nullptr;
        rocket && gun->data && gun->shoot_pos) {
        const engine::PhysicsWorld* physics = world_.subsystem<engine::PhysicsWorld>();
        elevation = lob_elevation(
            gun->shoot_pos->position(), boss->transform().position() + Vec3(0.0f, 0.6f, 0.0f),
            dt * static_cast<float>(gun->data->bullet_speed), rocket->up_direction, carrier,
            physics ? physics->gravity().y : -9.81f);
    }
    const float yaw = wrap_degrees(yaw_of(to) - yaw_of(muzzle));
    const float pitch = elevation - elevation_of(muzzle);
    drag(Vec2(yaw, pitch) * (0.5f * kPixelsPerDegree));
}

}  // namespace app
