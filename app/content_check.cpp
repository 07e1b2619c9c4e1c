/*
 * Loads each scene of the build list into a world of its own and, for the indices that hold
 * levels, tests the data lists a level reads and whether its quest items can be reached on foot.
 * Findings go through one report, which prints each at once and counts it; that count is the
 * result. A content error is caught per scene, so one broken scene doesn't hide the problems of
 * the next. While the scenes load, an in-memory store takes the place of the installed one.
 */
#include "app/content_check.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/foot/canvas_in_game.h"
#include "game/foot/item.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_manager.h"
#include "game/train/boss.h"

namespace app {
namespace {

// How far from the walkable mesh (along each axis) an item may stand and still be reached
// by the pistol's pickup ray.
constexpr float kItemReach = 2.0f;
// The train's lever is taken from aboard: the last metres to the train are walked off the
// mesh, which ends short of the track so that nothing walking it reaches a player aboard.
constexpr float kLeverReach = 6.0f;

// One instance is passed through the whole run, so count covers all scenes. It keeps a reference
// to the caller's stream and must not outlive it.
struct Report {
    std::ostream& errors;
    int count = 0;
    void error(const std::string& file, const std::string& path, const std::string& what) {
        errors << "error: " << file << ": " << path << ": " << what << "\n";
        ++count;
    }
};

// Distance over the ground with height ignored: from (0, 5, 0) to (3, 0, 4) it is 5. An item on a
// shelf is thus not farther from a route than one on the floor below it.
float flat_distance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

template <class List>
void check_per_level(Report& report, const std::string& file, const std::string& path,
                     const List& list) {
    // Only a shortage counts: a list with more entries than max_scene passes.
    if (static_cast<int>(list.size()) < CanvasInGame::max_scene)
        report.error(file, path,
                     "expected an entry per level (" + std::to_string(CanvasInGame::max_scene) +
                         "), found " + std::to_string(list.size()));
}

// A level scene: its per-level lists, and every quest item on the walkable mesh and reachable
// from the player's start.
void check_level(Report& report, engine::World& world, const std::string& file) {
    const auto huds = world.find_all<CanvasInGame>(true);
    // No HUD and several HUDs are treated alike: the HUD's lists are skipped, while the boss and
    // quest checks below still run.
    const CanvasInGame* hud = huds.size() == 1 ? huds[0] : nullptr;
    if (!hud) {
        report.error(file, "CanvasInGame", "a level scene needs one level HUD");
    } else {
        check_per_level(report, file, "CanvasInGame.data", hud->data);
        for (std::size_t i = 0; i < hud->data.size(); ++i)
            if (!hud->data[i])
                report.error(file, "CanvasInGame.data[" + std::to_string(i) + "]",
                             "expected a LevelData record");
    }
    for (const Boss* boss : world.find_all<Boss>(true)) {
        // The lists belong to the data record, so a boss without one gets this single error and
        // the loop moves on to the next boss.
        if (!boss->data) {
            report.error(file, "Boss.data", "expected a BossData record");
            continue;
        }
        check_per_level(report, file, "Boss.data.hps", boss->data->hps);
        check_per_level(report, file, "Boss.data.attack_rates", boss->data->attack_rates);
        check_per_level(report, file, "Boss.data.damages", boss->data->damages);
    }

    const auto chains = world.find_all<TaskManager>(true);
    const auto players = world.find_all<PlayerController>(true);
    // The routes below need one unambiguous start and one item list, so any other number ends the
    // level's check here.
    if (chains.size() != 1 || players.size() != 1) {
        report.error(file, "TaskManager, PlayerController",
                     "a level scene needs one quest chain and one player");
        return;
    }
    const engine::NavMesh* mesh = world.ensure_subsystem<engine::NavigationSystem>().mesh(world);
    if (!mesh) {
        report.error(file, "NavGeometry", "the level has no walkable mesh");
        return;
    }
    const engine::Vec3 start = players[0]->object().transform().position();
    // A start off the mesh is reported but doesn't end the check; the routes are still tried from
    // it.
    if (!mesh->nearest_point(start, kItemReach))
        report.error(file, players[0]->object().name(), "the player starts off the walkable mesh");
    const TaskManager& chain = *chains[0];
    for (std::size_t i = 0; i < chain.listsItemsPickUp.size(); ++i) {
        const std::string path = "TaskManager.listsItemsPickUp[" + std::to_string(i) + "]";
        const engine::Transform* item = chain.listsItemsPickUp[i].get();
        if (!item) {
            report.error(file, path, "expected an item");
            continue;
        }
        const engine::Vec3 at = item->position();
        const Item* kind = item->object().get_component<Item>();
        // An item without an Item component gets the pistol's reach, like any kind other than
        // stickTrain.
        const float reach =
            kind && kind->itemName == ItemName::stickTrain ? kLeverReach : kItemReach;
        const auto on_mesh = mesh->nearest_point(at, reach);
        if (!on_mesh) {
            report.error(file, path + " (" + item->object().name() + ")",
                         "lies farther than " + std::to_string(static_cast<int>(reach)) +
                             " m from the walkable mesh");
            continue;
        }
        // The route leads to the mesh point nearest the item, as the item itself may stand off the
        // mesh. Its end is then measured as a straight ground distance, which is stricter than a
        // reach along each axis: with a reach of 2, an item 1.8 m off in both x and z is about
        // 2.55 m away and is reported.
        const engine::NavPath route = mesh->find_path(start, *on_mesh);
        if (!route.complete || route.corners.empty() ||
            flat_distance(route.corners.back(), at) > reach)
            report.error(file, path + " (" + item->object().name() + ")",
                         "cannot be reached on foot from the player's start");
    }
}

}  // namespace

int check_content(std::ostream& out, std::ostream& errors) {
    Report report{errors};
    engine::Content& content = *engine::Content::shared_default();
    std::vector<std::string> scenes;
    try {
        scenes = content.build_list();
    } catch (const engine::ContentError& e) {
        // Without a build list there is nothing to load, so this is the only problem reported. The
        // store hasn't been replaced yet and needs no restoring.
        report.error("build.json", "", e.what());
        return report.count;
    }
    // Loading a scene must not touch the player's saved progress.
    auto previous = engine::Store::install(engine::Store::in_memory());
    for (int index = 0; index < static_cast<int>(scenes.size()); ++index) {
        const std::string file = content.scene_file(scenes[index]).string();
        try {
            // A new world per scene keeps objects of one scene out of the next; the virtual clock
            // and fixed seed keep runs alike.
            engine::World world(std::make_unique<engine::VirtualClock>(), 1);
            engine::SceneManager::of(world).load_now(index);
            // Index 0 is the menu. It and scenes past max_scene are only loaded, without the level
            // checks.
            const bool level = index >= 1 && index <= CanvasInGame::max_scene;
            if (level) check_level(report, world, file);
            out << (level ? "level " : "scene ") << scenes[index] << ": loaded\n";
        } catch (const engine::ContentError& e) {
            report.error(file, "", e.what());
        }
    }
    // The menu takes one place, so a list of exactly max_scene scenes is already one level short.
    if (static_cast<int>(scenes.size()) <= CanvasInGame::max_scene)
        report.error(
            "build.json", "scenes",
            "expected the menu and " + std::to_string(CanvasInGame::max_scene) + " level scenes");
    // If no store was installed before, the in-memory one stays in place.
    if (previous) engine::Store::install(std::move(previous));
    out << (report.count == 0 ? "content: ok\n"
                              : "content: " + std::to_string(report.count) + " problem(s)\n");
    return report.count;
}

}  // namespace app
