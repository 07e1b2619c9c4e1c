#pragma once
// ItemName: the kinds of quest items. Only some kinds have behaviour of their own (the chest,
// the pistol, the egg, the casualty, the teens, the changing and hidden items of levels 8 and
// 13, the train gun and the train's start lever); the others only name the object.
#include "engine/reflect/registry.h"

enum class ItemName {
    key = 1,
    stick = 2,
    map = 3,
    chest = 4,
    gun = 5,
    egge = 6,
    food = 7,
    tank = 8,
    wrench = 9,
    casualty = 10,
    allTeen = 11,
    rice = 12,
    posFood = 13,
    iron = 13,  // the same kind as posFood
    boxBullet = 14,
    screws = 15,
    bottle = 16,
    bottleOxi = 17,
    bandage = 18,
    gunTrain = 100,
    stickTrain = 101,
};

// Both names of 13 read; it is written as "posFood".
ENGINE_ENUM_NAMES(ItemName, {ItemName::key, "key"}, {ItemName::stick, "stick"},
                  {ItemName::map, "map"}, {ItemName::chest, "chest"}, {ItemName::gun, "gun"},
                  {ItemName::egge, "egge"}, {ItemName::food, "food"}, {ItemName::tank, "tank"},
                  {ItemName::wrench, "wrench"}, {ItemName::casualty, "casualty"},
                  {ItemName::allTeen, "allTeen"}, {ItemName::rice, "rice"},
                  {ItemName::posFood, "posFood"}, {ItemName::iron, "iron"},
                  {ItemName::boxBullet, "boxBullet"}, {ItemName::screws, "screws"},
                  {ItemName::bottle, "bottle"}, {ItemName::bottleOxi, "bottleOxi"},
                  {ItemName::bandage, "bandage"}, {ItemName::gunTrain, "gunTrain"},
                  {ItemName::stickTrain, "stickTrain"});
