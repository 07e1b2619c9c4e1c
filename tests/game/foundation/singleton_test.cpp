// The singleton bases: how each finds or makes its instance, and what a second component of
// the same class does.
#include "game/foundation/singleton.h"
#include "engine/reflect/registry.h"
#include "game/foundation/brastel_persistent_singleton.h"
#include "game/foundation/brastel_singleton.h"
#include "game/foundation/singleton_behivour.h"
#include "game/foundation/singleton_dont_destroy.h"
#include "game/foundation/ui_manager.h"
#include "game/foundation/ui_manager_dont_destroy_onload.h"
#include "tests/game/foundation/foundation_fixture.h"

using namespace engine;
using namespace foundation_test;

namespace {

// An empty subclass is enough: finding the instance and removing duplicates both come from the
// base.
class Service : public SingletonBehivour<Service> {
    ENGINE_DESCRIBED(Service)
};
ENGINE_REGISTER_COMPONENT(Service, EventBehaviour) {}

class Keeper : public SingletonDontDestroy<Keeper> {
    ENGINE_DESCRIBED(Keeper)
};
ENGINE_REGISTER_COMPONENT(Keeper, EventBehaviour) {}

class PushService : public VORLOSDK::Singleton::Brastel_PersistentSingleton<PushService> {
  public:
    int created = 0;
    void on_create() override {
        // The base step has to be called, because it makes the object persistent and deals with
        // duplicates. An override that left it out would lose both.
        Brastel_PersistentSingleton::on_create();
        ++created;
    }
    ENGINE_DESCRIBED(PushService)
};
ENGINE_REGISTER_COMPONENT(PushService, Component) {}

class Latest : public VORLOSDK::Singleton::Brastel_Singleton<Latest> {
    ENGINE_DESCRIBED(Latest)
};
ENGINE_REGISTER_COMPONENT(Latest, Component) {}

// Not registered as a component, unlike the classes above, and never added to an object by the
// test.
class Counter : public Singleton<Counter> {
  public:
    int inits = 0;
    void Init() override { ++inits; }
};

using SingletonTest = FoundationTest;

template <class T>
T& add(World& world, const std::string& name) {
    return world.create_object(name).add_component<T>();
}

TEST_F(SingletonTest, SingletonMakesOneObjectAndNeverCallsInit) {
    Counter& counter = Counter::Instance();
    EXPECT_EQ(&Counter::Instance(), &counter);
    EXPECT_EQ(counter.inits, 0);
}

TEST_F(SingletonTest, SingletonBehivourLetsDuplicatesLiveUntilItsInstanceIsRead) {
    // This read finds nothing, so nothing is remembered and the two components added next are
    // still free to coexist.
    EXPECT_EQ(Service::Instance(), nullptr) << "nothing is created";
    Service& a = add<Service>(world, "A");
    // A Ref becomes null once its object is destroyed, so it can be checked after the step. A
    // plain reference would dangle.
    Ref<SceneObject> b(add<Service>(world, "B").object());
    world.step();
    EXPECT_NE(b, nullptr) << "created before anyone asked: both live";
    EXPECT_EQ(Service::Instance(), &a);

    // The read just above settled on A, so C is created while an instance is known and gives way
    // to it. B, created earlier, is left alone.
    Ref<SceneObject> c(add<Service>(world, "C").object());
    world.step();
    EXPECT_EQ(c, nullptr) << "a later one removes its own object";
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(Service::Instance(), &a);

    // Once the instance is gone, the next read searches again.
    world.destroy(a.object());
    world.step();
    // With A destroyed and C already gone, B is the only Service left to find.
    EXPECT_EQ(Service::Instance(), b->get_component<Service>());
}

TEST_F(SingletonTest, SingletonBehivourFindsOnlyActiveObjects) {
    SceneObject& hidden = world.create_object("Hidden");
    hidden.set_active(false);
    hidden.add_component<Service>();
    EXPECT_EQ(Service::Instance(), nullptr);
    // The failed read above is not remembered as an answer: once the object is active, the next
    // read finds it.
    hidden.set_active(true);
    EXPECT_EQ(Service::Instance(), hidden.get_component<Service>());
}

TEST_F(SingletonTest, UIManagerRemovesALaterDuplicate) {
    UIManager& first = add<UIManager>(world, "UI");
    // This read matters to the test. It fixes the first manager as the instance before the second
    // one is created.
    EXPECT_EQ(UIManager::Instance(), &first);
    Ref<SceneObject> second(add<UIManager>(world, "UI 2").object());
    world.step();
    EXPECT_EQ(second, nullptr);
}

TEST_F(SingletonTest, ASecondPersistentUIRootLivesAlongsideTheFirst) {
    UIManagerDontDestroyOnload& first = add<UIManagerDontDestroyOnload>(world, "Keep UI");
    EXPECT_EQ(UIManagerDontDestroyOnload::Instance(), &first);
    // The first root is persistent and outlives the scene change, so a scene that brings its own
    // copy ends up with two.
    world.begin_new_scene();
    UIManagerDontDestroyOnload& second = add<UIManagerDontDestroyOnload>(world, "Keep UI");
    world.step();
    EXPECT_TRUE(first.is_alive() && second.is_alive());
    EXPECT_TRUE(first.object().persistent() && second.object().persistent());
    // Having two alive does not move the instance: reads still give the older root, so popups
    // placed through it stay together.
    EXPECT_EQ(UIManagerDontDestroyOnload::Instance(), &first);
}

TEST_F(SingletonTest, SingletonDontDestroyKeepsTheFirstAcrossScenes) {
    // Instance is a variable here and not a function. Reading it cannot search or create anything,
    // so it stays null until a Keeper is created.
    EXPECT_EQ(Keeper::Instance, nullptr);
    Keeper& first = add<Keeper>(world, "Keeper");
    // Already set without a step, so the assignment happens while the component is being added.
    EXPECT_EQ(Keeper::Instance, &first);
    EXPECT_TRUE(first.object().persistent());
    world.begin_new_scene();
    Ref<SceneObject> second(add<Keeper>(world, "Keeper").object());
    world.step();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Keeper::Instance, &first);
}

TEST_F(SingletonTest, BrastelPersistentSingletonIsMadeOnFirstReadAndKeepsItsPlace) {
    // The world is empty, so the read has to make an object itself; it names it after the class.
    PushService* made = PushService::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object().name(), "PushService");
    EXPECT_TRUE(made->object().persistent()) << "its creation step ran as it was added";
    EXPECT_EQ(made->created, 1);
    EXPECT_EQ(PushService::Instance(), made);

    world.begin_new_scene();
    Ref<SceneObject> second(add<PushService>(world, "Push in the next scene").object());
    world.step();
    EXPECT_EQ(second, nullptr);
    // The newcomer removed itself and the first instance kept its place, the opposite of what
    // Latest does below.
    EXPECT_EQ(PushService::Instance(), made);
}

TEST_F(SingletonTest, BrastelPersistentSingletonFindsOneInTheScene) {
    // No read comes before this, so the instance in the scene must be picked up instead of a new
    // object being made beside it.
    PushService& placed = add<PushService>(world, "Placed");
    EXPECT_EQ(PushService::Instance(), &placed);
    EXPECT_EQ(world.objects().size(), 1u) << "nothing made";
}

TEST_F(SingletonTest, BrastelSingletonIsTheOneCreatedLast) {
    Latest& first = add<Latest>(world, "First");
    Latest& second = add<Latest>(world, "Second");
    world.step();
    // Each creation takes over the instance, so the second wins, and the first is neither
    // destroyed nor told to give way.
    EXPECT_EQ(Latest::Instance(), &second);
    EXPECT_TRUE(first.is_alive());
    EXPECT_FALSE(second.object().persistent());
}

TEST_F(SingletonTest, BrastelSingletonIsMadeWhenNoneExists) {
    Latest* made = Latest::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object().name(), "Latest");
    // A second read returns the object made by the first and does not make another.
    EXPECT_EQ(Latest::Instance(), made);
}

}  // namespace
