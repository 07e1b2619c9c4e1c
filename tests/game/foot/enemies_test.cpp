// Enemies and the level hub: the one-in-nine attack roll, damage by level, death once (a dead
// enemy takes no more damage and is counted once), and the chain told once when the last one
// dies.
#include <gtest/gtest.h>

#include "game/foot/enemy_controller.h"
#include "game/foot/game_controller.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_manager.h"
#include "tests/game/foot/foot_fixture.h"
#include "tests/game/train/battle_fixture.h"

namespace {

// Overrides the chain's kill notice with a counter, so the tests can tell one notice from none or
// several. The override does not call the base, so the quest does not react to the kills.
class CountingChain : public TaskManager {
  public:
    int kills_told = 0;
    void IsKillAllEnemies() override { ++kills_told; }
};

class EnemiesTest : public foot_test::FootTest {
  protected:
    // Puts the enemies one metre apart from z = 20, well inside the attack distance of 30 for the
    // one or two the tests ask for. Each id equals the enemy's index in listEnemies and in list,
    // which is what lets CheckDamageEnemy(i, ...) be checked on list[i].
    void build(int enemies, int idlevel = 1) {
        engine::World::LoadBatch batch(world);
        player = &world.create_object("Player").add_component<PlayerController>();
        chain = &world.create_object("Quest").add_component<CountingChain>();
        game = &world.create_object("Game").add_component<GameController>();
        game->taskManager = *chain;
        game->idlevel = idlevel;
        for (int i = 0; i < enemies; ++i) {
            engine::SceneObject& o = world.create_object("Enemy" + std::to_string(i));
            o.transform().set_position(engine::Vec3(0, 0, 20.0f + i));
            EnemyController& enemy = o.add_component<EnemyController>();
            enemy.player = player->transform();
            enemy.id = i;
            enemy.distanceAttackPlayer = 30;
            enemy.timeBetweenAttacks = 1;
            game->listEnemies.emplace_back(enemy);
            list.push_back(&enemy);
        }
    }

    PlayerController* player = nullptr;
    CountingChain* chain = nullptr;
    GameController* game = nullptr;
    // Plain pointers to components the world owns; they must be dropped when the objects are
    // destroyed.
    std::vector<EnemyController*> list;
};

TEST_F(EnemiesTest, ADeadEnemyTakesNoDamageAndTheLastDeathIsToldOnce) {
    build(2);
    world.step();
    EXPECT_EQ(game->countEnemy, 2);
    game->CheckDamageEnemy(0, 600);
    EXPECT_FLOAT_EQ(list[0]->health, 400);
    game->CheckDamageEnemy(0, 600);
    EXPECT_TRUE(list[0]->isDead);
    EXPECT_FALSE(list[0]->object().active_self());
    EXPECT_EQ(game->countEnemy, 1);
    // A second shot at the enemy the aim last hit: already dead, nothing happens.
    game->CheckDamageEnemy(0, 600);
    // Health went 1000, 400, -200; a third hit that counted would leave -800.
    EXPECT_FLOAT_EQ(list[0]->health, -200);
    EXPECT_EQ(game->countEnemy, 1) << "the level must not think the live enemy dead";
    EXPECT_EQ(chain->kills_told, 0);

    game->CheckDamageEnemy(1, 1000);
    EXPECT_EQ(game->countEnemy, 0);
    EXPECT_EQ(chain->kills_told, 1);
    // Both ways to a second notice are tried: another hit on the dead enemy, and a direct call of
    // UpdateEnemyDie with the count already at 0.
    game->CheckDamageEnemy(1, 1000);
    game->UpdateEnemyDie();
    EXPECT_EQ(chain->kills_told, 1) << "told once";
}

TEST_F(EnemiesTest, DamageOfAnAttackFollowsTheLevel) {
    struct Case {
        int idlevel;
        int damage;
    };
    // Levels 7 and 8 stand on either side of the step from 50 to 100.
    for (const Case c : {Case{1, 50}, Case{7, 50}, Case{8, 100}, Case{15, 100}}) {
        build(1, c.idlevel);
        world.step();
        EXPECT_EQ(train_test::field(*list[0], "damage").get<int>(), c.damage) << c.idlevel;
        // Each case needs an empty world, since build creates a new player, chain and hub. The
        // list is cleared as well, or list[0] would still point to the destroyed enemy of the case
        // before.
        for (engine::SceneObject* o : world.roots()) world.destroy_immediate(*o);
        list.clear();
    }
}

TEST_F(EnemiesTest, AboutOneAttackInNineHits) {
    build(1);
    // A fixed seed makes the rolls the same on each run, so the bounds below cannot fail by chance
    // now and then.
    world.random().seed(11);
    world.step();
    constexpr int kAttacks = 9000;
    int hits = 0;
    for (int i = 0; i < kAttacks; ++i) {
        const float before = player->health;
        list[0]->Shoot();
        // Health is the only sign of a hit. The player is out of health after twenty of them, but
        // damage is still subtracted after death, so the count goes on through all 9000 attacks.
        if (player->health < before) {
            EXPECT_FLOAT_EQ(before - player->health, 50);
            ++hits;
        }
    }
    // 1000 expected; three standard deviations (30) either way.
    EXPECT_GT(hits, 910);
    // The variance is 9000 * 1/9 * 8/9, about 889, which gives a deviation near 30 and so a margin
    // of 90.
    EXPECT_LT(hits, 1090);
}

TEST_F(EnemiesTest, InRangeItAttacksAtItsIntervalWhereverThePlayerGoesUntilTheHandOver) {
    build(1);
    world.step();
    EXPECT_TRUE(list[0]->isArrackPlayer) << "within range on the first frame";
    int attacks = 0;
    float last = 0;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        world.step();
        const float t = train_test::number(*list[0], "currentTimeAttacks");
        // The timer climbs between attacks and drops back at each one, so a value below the last
        // frame's marks an attack. Ten seconds at an interval of one second give 10, or 9 if the
        // last falls just past the end.
        if (t < last) ++attacks;
        last = t;
        player->transform().set_position(engine::Vec3(0, 0, -100));  // out of range: still
    }
    EXPECT_GE(attacks, 9);
    EXPECT_LE(attacks, 10);
    game->OnTrainBattle();
    const float time = train_test::number(*list[0], "currentTimeAttacks");
    // Two seconds, twice the attack interval: a timer still running would have moved away from the
    // saved value.
    world.step_frames(120);
    EXPECT_FLOAT_EQ(train_test::number(*list[0], "currentTimeAttacks"), time)
        << "no enemy attacks after the hand-over";
}

}  // namespace
