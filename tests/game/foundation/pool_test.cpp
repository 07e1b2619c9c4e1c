// Pool and ObjectPool: set-up and growth, naming, hand-out and return order, registration by
// script, and objects that no pool made.
#include "engine/reflect/registry.h"
#include "game/foundation/object_pool.h"

#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tweens.h"
#include "tests/game/foundation/foundation_fixture.h"

using namespace engine;
using namespace foundation_test;

namespace {

// Starts with one inactive template and one ObjectPool that has no pools yet. Each test picks how
// its pool gets in: pushed onto `pools`, which waits for the first frame, or through
// TryAddPoolByScript, which sets it up at once.
class PoolTest : public FoundationTest {
  protected:
    PoolTest() {
        bullet.set_active(false);  // templates are authored inactive
        owner = &world.create_object("Pools").add_component<ObjectPool>();
    }
    // Clones are parented under the pool's own object, so its children, in child order, are
    // exactly the clones made so far.
    std::vector<std::string> clone_names() {
        std::vector<std::string> out;
        for (Transform* child : owner->transform().children())
            out.push_back(child->object().name());
        return out;
    }

    // Default member initializers run before the constructor body, so the template already exists
    // when the body deactivates it.
    SceneObject& bullet = world.create_object("Bullet");
    ObjectPool* owner = nullptr;
};

TEST_F(PoolTest, SetUpMakesCountClonesAndADryPoolGrowsByOne) {
    auto pool = std::make_shared<Pool>("bullets", &bullet, 3);
    owner->pools.push_back(pool);
    world.step();  // authored pools are set up before the first frame
    EXPECT_EQ(clone_names(), (std::vector<std::string>{"Bullet0", "Bullet1", "Bullet2"}));
    EXPECT_EQ(owner->dicClones.size(), 3u);

    std::vector<SceneObject*> handed;
    // The first three calls empty the set-up clones and the fourth finds none left, so it must
    // make one. Numbering carries on from the count: after Bullet0 to Bullet2 comes Bullet3.
    for (int i = 0; i < 4; ++i) handed.push_back(owner->Get(*pool));
    EXPECT_EQ(handed[0]->name(), "Bullet0");
    EXPECT_EQ(handed[3]->name(), "Bullet3");
    EXPECT_FALSE(handed[3]->active_self())
        << "a clone keeps the template's state; the caller activates it";
    EXPECT_EQ(&handed[3]->transform().parent()->object(), &owner->object());
    // A clone counts as active from the moment it is handed out, even though its object is still
    // switched off.
    EXPECT_EQ(pool->actives.size(), 4u);
    EXPECT_TRUE(pool->deactives.empty());
    // The map goes from a clone's instance id to its pool's id, and a clone made by growth has to
    // be entered as well as those made at set-up.
    EXPECT_EQ(owner->dicClones.at(handed[3]->instance_id()), pool->id());
}

TEST_F(PoolTest, ReturnedClonesComeBackInTheOrderTheyWereReturned) {
    auto pool = owner->TryAddPoolByScript(std::make_shared<Pool>("bullets", &bullet, 2));
    SceneObject* a = owner->Get(*pool);
    SceneObject* b = owner->Get(*pool);
    a->set_active(true);
    b->set_active(true);
    // The tween would take a second and the world is never stepped here, so only Return can have
    // ended it.
    Tween flight = tween_local_position(a->transform(), Vec3(0, 0, 50), 1.0f);
    owner->Return(*a);
    owner->Return(*b);
    EXPECT_FALSE(a->active_self());
    EXPECT_FALSE(flight.is_active()) << "a returned clone's tweens are killed";
    // The queue is first in, first out: a went back before b, so a comes out first.
    EXPECT_EQ(owner->Get(*pool), a);
    EXPECT_EQ(owner->Get(*pool), b);
    EXPECT_EQ(clone_names().size(), 2u) << "no clone was made for these hand-outs";
}

TEST_F(PoolTest, ASecondReturnOfTheSameCloneDoesNotQueueItTwice) {
    auto pool = owner->TryAddPoolByScript(std::make_shared<Pool>("bullets", &bullet, 1));
    SceneObject* a = owner->Get(*pool);
    owner->Return(*a);
    // The clone is already waiting in `deactives`. Queued twice, it would be given to two callers
    // at the same time.
    owner->Return(*a);
    EXPECT_EQ(pool->deactives.size(), 1u);
    EXPECT_EQ(owner->Get(*pool), a);
    SceneObject* next = owner->Get(*pool);
    EXPECT_NE(next, a) << "the pool grows instead of handing the same clone out twice";
    EXPECT_EQ(next->name(), "Bullet1");
}

TEST_F(PoolTest, APoolForATemplateAlreadyRegisteredIsTheFirstOne) {
    auto first = std::make_shared<Pool>("bullets", &bullet, 2);
    EXPECT_EQ(owner->TryAddPoolByScript(first), first);
    auto second = std::make_shared<Pool>("more bullets", &bullet, 5);
    // The match is made on the template, not on the name: name and count both differ here, yet the
    // first pool comes back. The two clones counted below show that none of the second pool's five
    // were made.
    EXPECT_EQ(owner->TryAddPoolByScript(second), first);
    EXPECT_TRUE(logged(LogLevel::Warning, "existed pool: Bullet"));
    EXPECT_FALSE(second->is_set_up()) << "the second pool is left untouched";
    EXPECT_EQ(owner->pools.size(), 1u);
    EXPECT_EQ(clone_names().size(), 2u);
}

TEST_F(PoolTest, APoolAddedByScriptBeforeTheFirstFrameIsNotSetUpAgain) {
    auto pool = owner->TryAddPoolByScript(std::make_shared<Pool>("bullets", &bullet, 2));
    SceneObject* a = owner->Get(*pool);
    // The first frame sets up whatever is in `pools`, and this pool is already there. A second
    // set-up would raise the clone count from 2 to 4.
    world.step();
    EXPECT_EQ(clone_names().size(), 2u);
    owner->Return(*a);
    // One clone was never handed out and the other has just come back, which makes two.
    EXPECT_EQ(pool->deactives.size(), 2u);
}

TEST_F(PoolTest, AnObjectNoPoolMadeIsOnlyDeactivated) {
    auto pool = owner->TryAddPoolByScript(std::make_shared<Pool>("bullets", &bullet, 1));
    SceneObject& stranger = world.create_object("Stranger");
    owner->Return(stranger);
    EXPECT_FALSE(stranger.active_self());
    // The pool still holds only its own unused clone, so the stranger can never be handed out as a
    // bullet.
    EXPECT_EQ(pool->deactives.size(), 1u);
    EXPECT_EQ(owner->dicClones.size(), 1u);
}

TEST_F(PoolTest, AuthoredPoolsAreSetUpFromAScene) {
    Content content(MORVATH_CONTENT_DIR);
    // Level names Shell before Shell appears in the list, so the reference has to work forwards.
    // The null entry keeps its place in `pools`, which is why the size below is 2, while only the
    // first entry makes clones.
    const Json scene = Json::parse(R"({"objects": [
        {"name": "Level", "components": [{"type": "ObjectPool", "fields": {
            "pools": [{"name": "shells", "go": "Shell", "count": 2}, null]}}]},
        {"name": "Shell", "active": false}]})");
    SceneLoader(world, content).load_scene(scene, "pools.json");
    world.step();
    auto* level = world.find_object("Level")->get_component<ObjectPool>();
    ASSERT_EQ(level->pools.size(), 2u);
    ASSERT_NE(level->pools[0], nullptr);
    EXPECT_EQ(level->pools[0]->name, "shells");
    EXPECT_EQ(level->transform().children().size(), 2u);
    EXPECT_EQ(level->Get(*level->pools[0])->name(), "Shell0");
}

// A count past the bound would make that many object trees before the first frame.
TEST_F(PoolTest, AnAuthoredCountPastTheBoundIsAContentError) {
    Content content(MORVATH_CONTENT_DIR);
    // One value lies above the accepted range of 0 to 1000 and one below it. Both go through the
    // same world, so a failed load must leave it fit for the next.
    for (const char* count : {"100000000", "-1"}) {
        const Json scene = Json::parse(std::string(R"({"objects": [
            {"name": "Level", "components": [{"type": "ObjectPool", "fields": {
                "pools": [{"name": "shells", "go": "Shell", "count": )") +
                                       count + R"(}]}}]},
            {"name": "Shell", "active": false}]})");
        try {
            SceneLoader(world, content).load_scene(scene, "pools.json");
            // Reached only when the load did not throw. The failure is recorded without leaving
            // the loop, so the other count is still tried.
            ADD_FAILURE() << "loaded a count of " << count;
        } catch (const ContentError& e) {
            // The path stops at the pool entry and does not go down to its `count` field.
            EXPECT_EQ(e.json_path(), "/objects/0/components/0/fields/pools/0") << e.what();
            EXPECT_NE(e.expected().find("a count from 0 to 1000"), std::string::npos) << e.what();
        }
        world.step();
        EXPECT_EQ(world.find_object("Level"), nullptr) << "nothing left behind";
    }
}

}  // namespace
