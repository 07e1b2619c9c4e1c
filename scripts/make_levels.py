#!/usr/bin/env python3
"""Writes content/scenes/level_01.json ... level_15.json from the compact table below.

Every level starts from the foot test scene (the level template: map, train, track, boss,
battle HUD, level HUD, guide line, intro and trailer, all from the shared prefabs) and gets its
own walls, quest items, quest chain, enemies, monster path and player start. Positions come from
a generator seeded by the level number, so the output is the same on every run; the content
check (`morvath --check-content`) keeps it honest: every item on the walkable mesh and reachable.

    scripts/make_levels.py            # rewrite the 15 scenes
    scripts/make_levels.py --check    # exit 1 if a committed scene differs from what it writes
"""
import copy
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "content" / "scenes"
LEVELS = json.loads((ROOT / "content" / "data" / "levels.json").read_text())["records"]

# The walkable floor of the template: x from -40 to 4, z from -20 to 20, closed by walls at
# z = +-17.5 and x = -37; the train waits east of it, on its track at x = 0. In the levels the
# mesh ends at x = -3.2, short of the train: the monster and the enemies walk the mesh, and a
# player aboard (x from -1.5 to 1.5) is out of their reach while the lever's turn holds the
# controls; the player walks the last metres to the train off the mesh.
AREA_X = (-34.0, -2.0)
MESH_EAST = -3.2
# Quest items stand on the mesh, clear of its east edge.
ITEM_EAST = -4.5
AREA_Z = (-15.0, 15.0)
START = (-32.0, 2.0)
# Where the monster's loop may be centred: its loop (up to 4.5 m round) stays 10 m or more
# west of the train's side (x = 1.3).
MONSTER_AREA_X = (AREA_X[0], -13.5)

# Per level: the chain's component type, the kinds of its quest items in order (the level's
# quest texts name them), inner walls, enemies and the colour of the ground.
LEVEL_TABLE = [
    # level, chain, item kinds, inner walls, enemies, ground
    (1, "TaskLevel1Manager", ["key", "stick"], 1, 2, "#7d8a5a"),
    (2, "TaskLevel2Manager", ["tank", "chest"], 2, 2, "#86905e"),
    (3, "TaskLevel3Manager", ["gun", "egge", "map"], 2, 3, "#8a8a62"),
    (4, "TaskLevel4Manager", ["food", "wrench"], 3, 3, "#7a8756"),
    (5, "TaskLevel5Manager", ["key", "map", "tank"], 3, 3, "#8f8b5c"),
    (6, "TaskLevel6Manager", ["wrench", "casualty"], 2, 4, "#7f8d60"),
    (7, "TaskLevel7Manager", ["boxBullet", "allTeen"], 3, 4, "#848458"),
    (8, "TaskLevel8Manager", ["key", "posFood", "rice"], 3, 4, "#7b8a5e"),
    (9, "TaskManager", ["wrench", "stick"], 4, 5, "#888c5a"),
    (10, "TaskManager", ["map", "food"], 4, 5, "#7e8658"),
    (11, "TaskManager", ["bandage", "bottleOxi", "key"], 4, 5, "#8b9062"),
    (12, "TaskManager", ["map", "screws", "tank"], 4, 6, "#80895c"),
    (13, "TaskLevel13Manager", ["iron", "bottle"], 5, 6, "#868a5e"),
    (14, "TaskManager", ["screws", "wrench", "food"], 5, 6, "#7c8656"),
    (15, "TaskManager", ["key", "boxBullet"], 5, 7, "#898e60"),
]

ITEM_COLOURS = {
    "key": "#e0c040", "stick": "#8a5a30", "map": "#e8dcb0", "chest": None, "gun": "#404448",
    "egge": "#f0ece0", "food": "#d07040", "tank": "#b03030", "wrench": "#8890a0",
    "casualty": "#c0a080", "allTeen": "#6070c0", "rice": "#f4f0e0", "posFood": "#c09050",
    "iron": "#707880", "boxBullet": "#607040", "screws": "#a0a8b0", "bottle": "#50a060",
    "bottleOxi": "#50a0c0", "bandage": "#f0f0f0",
}
# Kinds whose chain shows one child and hides another when taken (an opened crate).
OPENED_KINDS = {"posFood", "iron"}


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise KeyError(name)


def far_from(p, others, d):
    return all(math.dist(p, q) >= d for q in others)


def pick_point(rng, taken, clearance, walls, area_x=AREA_X, east=None):
    for _ in range(2000):
        p = (round(rng.uniform(*area_x), 1), round(rng.uniform(*AREA_Z), 1))
        if east is not None and p[0] > east:
            continue
        if not far_from(p, taken, clearance):
            continue
        if any(near_wall(p, w, 1.6) for w in walls):
            continue
        return p
    raise RuntimeError("no free place left on the map")


def near_wall(p, wall, margin):
    (x, z), (sx, sz) = wall
    return abs(p[0] - x) < sx / 2 + margin and abs(p[1] - z) < sz / 2 + margin


def inner_walls(rng, count):
    """Straight walls of 6 to 12 m, north-south or east-west, clear of the start."""
    walls = []
    while len(walls) < count:
        length = rng.uniform(6, 12)
        along_z = rng.random() < 0.5
        x = rng.uniform(-30, -6)
        z = rng.uniform(-11, 11)
        size = (0.6, length) if along_z else (length, 0.6)
        wall = ((round(x, 1), round(z, 1)), (round(size[0], 1), round(size[1], 1)))
        if near_wall(START, wall, 4) or any(math.dist(wall[0], w[0]) < 7 for w in walls):
            continue
        walls.append(wall)
    return walls


def item_object(kind, name, pos):
    if kind == "chest":
        return {"prefab": "foot/Chest", "name": name,
                "transform": {"position": [pos[0], 0.45, pos[1]]}}
    item = {"prefab": "foot/QuestItem", "name": name,
            "transform": {"position": [pos[0], 0.6, pos[1]]},
            "fields": {"Item": {"itemName": kind}},
            "overrides": {"Look": {"fields": {"MeshRenderer": {"color": ITEM_COLOURS[kind]}}}}}
    if kind in OPENED_KINDS:
        # Child 0 the opened look (shown when taken), child 1 or 2 the closed one (hidden).
        item["children"] = [
            {"name": "Opened", "active": False,
             "components": [{"type": "MeshRenderer",
                             "fields": {"shape": "Box", "size": [0.6, 0.15, 0.6],
                                        "color": "#6a4a2a"}}]},
            {"name": "Lid", "components": [{"type": "MeshRenderer",
                                            "fields": {"shape": "Box",
                                                       "size": [0.6, 0.1, 0.6],
                                                       "color": "#8a6a3a"}}]},
            {"name": "Seal", "components": [{"type": "MeshRenderer",
                                             "fields": {"shape": "Box",
                                                        "size": [0.2, 0.2, 0.2],
                                                        "color": "#b04040"}}]},
        ]
    return item


def quest_items(level_record):
    quests = level_record["value"]["quests"]
    return [q for q in quests if q not in ("Pull the train's lever", "Take the train gun")]


def build_level(template, number, chain, kinds, wall_count, enemy_count, ground):
    rng = random.Random(1000 + number)
    scene = copy.deepcopy(template)
    objects = scene["objects"]
    record = LEVELS[number - 1]
    assert len(quest_items(record)) == len(kinds), f"level {number}: quests and items differ"

    # Map: the ground's colour and the level's inner walls.
    map_root = find(objects, "Map")
    floor = find(map_root["children"], "Floor")
    floor["components"][1]["fields"]["color"] = ground
    nav = floor["components"][0]["fields"]
    x = floor["transform"]["position"][0]
    west = x - nav["size"][0] / 2
    nav["center"] = [round((west + MESH_EAST) / 2 - x, 2), 0, 0]
    nav["size"][0] = round(MESH_EAST - west, 2)
    walls_root = find(map_root["children"], "Walls")
    outer = [w for w in walls_root["children"] if w["name"] in ("North", "South", "West")]
    walls = inner_walls(rng, wall_count)
    walls_root["children"] = outer + [
        {"prefab": "foot/Wall", "name": f"Inner{i}",
         "transform": {"position": [x, 1.5, z], "scale": [sx, 3, sz]}}
        for i, ((x, z), (sx, sz)) in enumerate(walls)]

    # Quest items, spread over the map and apart from each other.
    taken = [START]
    items = []
    for i, kind in enumerate(kinds):
        pos = pick_point(rng, taken, 9.0, walls, east=ITEM_EAST)
        taken.append(pos)
        items.append(item_object(kind, f"Item{i}", pos))
    find(objects, "Items")["children"] = items

    quest = find(objects, "Quest")
    fields = {"listsItemsPickUp": [f"Items/Item{i}" for i in range(len(kinds))] + ["Train/Lever"],
              "taskNumb": len(kinds), "tarrotarro": "Morvath", "map": "Map"}
    if chain in ("TaskLevel6Manager", "TaskLevel7Manager"):
        fields.update({"rotationYCamplayer": 90, "posPlayer": [-4, 1, 0]})
    if chain == "TaskLevel6Manager":
        fields.update({"player": "Player", "timeMoveBearer": 3})
    if chain == "TaskLevel7Manager":
        fields.update({"timeMove": 3})
    quest["components"] = [{"type": chain, "fields": fields}]

    # Enemies east of the start, each stopping at its own range so they meet the pistol apart.
    enemies = []
    for i in range(enemy_count):
        pos = pick_point(rng, taken, 4.0, walls)
        taken.append(pos)
        enemies.append({"prefab": "foot/Enemy", "name": f"Enemy{i}",
                        "transform": {"position": [pos[0], 0, pos[1]]},
                        "fields": {"EnemyController": {"player": "Player", "id": i,
                                                       "distanceAttackPlayer": 6 + 2 * (i % 3)}}})
    enemy_group = find(objects, "Enemies")
    enemy_group["children"] = enemies
    if chain == "TaskLevel3Manager":
        # Shown by the egg on this level's chain.
        enemy_group["active"] = False
    controller = find(objects, "GameController")["components"][0]["fields"]
    controller["listEnemies"] = [f"Enemies/Enemy{i}" for i in range(enemy_count)]
    controller["idlevel"] = number

    # The monster's loop around a point of its own, away from the start, and far enough west
    # of the train that boarding it (the lever turns the view for 4 s without control) is
    # never within the loop's reach.
    # Its check volume (6 m round it) never reaches a quest item either: the player takes every
    # item without being noticed.
    item_places = [tuple(i["transform"]["position"][::2]) for i in items]
    while True:
        centre = pick_point(rng, [START], 14.0, walls, MONSTER_AREA_X)
        if far_from(centre, item_places, 11.5):
            break
    radius = 3.0 + rng.uniform(0, 1.5)
    loop = [[round(centre[0] + radius * math.cos(a), 1), 0,
             round(centre[1] + radius * math.sin(a), 1)]
            for a in (k * 2 * math.pi / 5 for k in range(5))]
    loop.append(loop[0])
    monster = next(o for o in objects if o.get("prefab") == "foot/Morvath")
    monster["transform"]["position"] = loop[-1]
    monster["fields"]["PathAnimation"]["waypoints"] = loop
    return scene


def main():
    template = json.loads((SCENES / "foot_test.json").read_text())
    check = "--check" in sys.argv[1:]
    stale = []
    for number, chain, kinds, walls, enemies, ground in LEVEL_TABLE:
        scene = build_level(template, number, chain, kinds, walls, enemies, ground)
        text = json.dumps(scene, indent=1) + "\n"
        path = SCENES / f"level_{number:02d}.json"
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if stale:
        print("make_levels: out of date: " + ", ".join(stale) + " (run scripts/make_levels.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
