#include "game/foot/map_direction.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/foot/game_controller.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_manager.h"
#include "game/foot/ui_game_play.h"

ENGINE_REGISTER_COMPONENT(MapDirection, engine::Component) {
    type.field("line", &MapDirection::line)
        .field("target", &MapDirection::target)
        .field("scrollSpeed", &MapDirection::scrollSpeed);
    type.read_only("isMove", &MapDirection::isMove)
        .read_only("index", &MapDirection::index)
        .read_only("moveSpeed", &MapDirection::moveSpeed);
    type.property<bool>("hide_pending", [](const MapDirection& m) { return m.hide.is_running(); });
    type.operation("FindDirection", &MapDirection::FindDirection);
}

namespace {
// Height of the line above the ground.
constexpr float kLineHeight = 0.26f;
// The walker has arrived this near its target.
constexpr float kArrivalDistance = 2.0f;
// A point is laid about every this many metres of the walk.
constexpr float kPointSpacing = 0.4f;
// Movements below this are standing still.
constexpr float kMoveTolerance = 1e-3f;
}  // namespace

void MapDirection::on_create() { _agent = object().get_component<engine::NavAgent>(); }

void MapDirection::FindDirection(bool cached) {
    if (cached) cached_pos = transform().position();
    transform().set_position(cached_pos);
    PlayerController* player = PlayerController::instance.get();
    GameController* game = GameController::Instance.get();
    if (!player || !player->posDesMap || !game || !game->taskManager) {
        engine::log::error("MapDirection: no player marker or quest chain to guide along");
        return;
    }
    const engine::Vec3 marker = player->posDesMap->position();
    SetUp({marker.x, kLineHeight, marker.z}, game->taskManager->GetPosNextTask());
}

void MapDirection::SetUp(const engine::Vec3& Destination, const engine::Vec3& Target) {
    // A clearing still pending from an earlier walk belongs to that walk.
    hide.stop();
    currentTime = 0.0f;
    transform().set_position(Destination);
    if (line) {
        line->set_point_count(0);
        line->material.texture_scale = {1.0f, 1.0f};
        line->material.texture_offset = {0.0f, 0.0f};
    }
    index = 0;
    target = Target;
    if (_agent) {
        _agent->set_destination(Target);
        _agent->speed = moveSpeed;
    }
    isMove = true;
}

bool MapDirection::Arrived() const {
    if (glm::distance(transform().position(), target) <= kArrivalDistance) return true;
    // Standing at the end of its path (or with none to walk): it will get no nearer.
    return !_agent || (!_agent->path_pending() && (_agent->arrived() || !_agent->has_path()));
}

void MapDirection::on_update() {
    if (!isMove) return;
    if (Arrived()) {
        isMove = false;
        hide = engine::start_sequence(*this, Hide());
        engine::log::debug("stop");
    }
    if (!line) return;
    line->material.texture_offset = {-static_cast<float>(world().time().time()) * scrollSpeed,
                                     0.0f};
    currentTime += world().time().delta_time();
    if (currentTime >= kPointSpacing / moveSpeed) LayPoint();
}

void MapDirection::LayPoint() {
    currentTime = 0.0f;
    const engine::Vec3 position = transform().position();
    // Only a walker that moved lays a point: one standing still would pile them up.
    if (index > 0 && glm::distance(line->point(index - 1), position) <= kMoveTolerance) return;
    line->set_point_count(index + 1);
    if (index % 2 == 1) line->material.texture_scale = {static_cast<float>(index + 1), 1.0f};
    line->set_point(index, position);
    ++index;
}

engine::Sequence MapDirection::Hide() {
    co_await engine::wait_seconds(10.0f);
    if (isMove) co_return;
    if (UiGamePlay* buttons = UiGamePlay::instance.get()) buttons->SetActiveMapTutorialBtn(true);
    if (line) line->set_point_count(0);
}
