// The event bus: which marked methods of an owner listen, when components register and
// unregister, pushes with arguments, and the class markers.
#include <any>

#include "engine/reflect/registry.h"
#include "game/foundation/event_behaviour.h"
#include "game/foundation/event_data.h"
#include "game/foundation/event_manager.h"
#include "tests/game/foundation/foundation_fixture.h"

using namespace engine;
using namespace foundation_test;

namespace {

using Calls = std::vector<std::string>;

// Each method appends the object's name and its own to a shared log, so a test can check who was
// called and in what order. The methods differ in visibility because the bus treats inherited
// private ones differently.
class Recorder : public EventBehaviour {
  public:
    // This is null until the fixture's make sets it, and note writes through it unchecked, so no
    // event may reach a Recorder before then.
    Calls* calls = nullptr;
    void EndA() { note("EndA"); }
    void EndB() { note("EndB"); }
    void Both() { note("Both"); }
    void Level(int index, const std::string& name) {
        note("Level " + std::to_string(index) + " " + name);
    }
    virtual void Shared() { note("Recorder.Shared"); }

    ENGINE_DESCRIBED(Recorder)

  protected:
    void Guarded() { note("Guarded"); }
    void note(const std::string& what) { calls->push_back(object().name() + "." + what); }

  private:
    void Hidden() { note("Hidden"); }
};
EventAttribute on(EventKey key) { return EventAttribute(key); }

ENGINE_REGISTER_COMPONENT(Recorder, EventBehaviour) {
    // The order of these registrations matters: listeners of one object on the same key are called
    // in it, EndA before EndB.
    type.method("EndA", &Recorder::EndA).attribute(on(EventKey::Endgame));
    type.method("EndB", &Recorder::EndB).attribute(on(EventKey::Endgame));
    type.method("Both", &Recorder::Both)
        .attribute(on(EventKey::CheckpointEndgame))
        .attribute(on(EventKey::AssignPlayer));
    type.method("Level", &Recorder::Level).attribute(on(EventKey::LoadLevel));
    type.method("Shared", &Recorder::Shared).attribute(on(EventKey::LoadScene));
    // A method pointer does not tell whether the method is protected or private, so the visibility
    // has to be stated. The search for a derived class's listeners depends on it.
    type.method("Guarded", &Recorder::Guarded)
        .visibility(Visibility::Protected)
        .attribute(on(EventKey::AssignPlayer));
    type.method("Hidden", &Recorder::Hidden)
        .visibility(Visibility::Private)
        .attribute(on(EventKey::AssignPlayer));
}

// Sees its base's public and protected marked methods, not its private ones; its override
// keeps the base declaration's marker and adds its own.
class Derived : public Recorder {
  public:
    void Shared() override { note("Derived.Shared"); }
    ENGINE_DESCRIBED(Derived)

  private:
    void Own() { note("Own"); }
};
ENGINE_REGISTER_COMPONENT(Derived, Recorder) {
    // overrides ties this entry to the base's Shared, so the method listens to LoadScene through
    // the base and to Endgame through its own marker.
    type.method("Shared", &Derived::Shared).overrides().attribute(on(EventKey::Endgame));
    type.method("Own", &Derived::Own)
        .visibility(Visibility::Private)
        .attribute(on(EventKey::AssignPlayer));
}

// A plain listener, registered as it is made.
class Tally : public Singleton<Tally> {
  public:
    int loads = 0;
    void Count() { ++loads; }
    ENGINE_DESCRIBED(Tally)
};
ENGINE_REGISTER_CLASS(Tally, Singleton<Tally>) {
    type.method("Count", &Tally::Count).attribute(on(EventKey::LoadScene));
}

class EventBusTest : public FoundationTest {
  protected:
    template <class T>
    T& make(const std::string& name) {
        T& r = world.create_object(name).add_component<T>();
        // The component may already be listening at this point, but nothing is pushed between its
        // creation and this line.
        r.calls = &calls;
        return r;
    }
    // Handing over the log also empties it, so each check sees just the calls made since the last
    // one.
    Calls take() { return std::exchange(calls, {}); }
    // This bus is shared by the whole program and outlives a single test. Tests that look into dic
    // make a separate manager instead.
    EventManager& bus = EventManager::Instance();
    Calls calls;
};

TEST_F(EventBusTest, AComponentListensWhileActive) {
    Recorder& r = make<Recorder>("R");
    bus.Push(EventKey::Endgame, {});
    EXPECT_EQ(take(), (Calls{"R.EndA", "R.EndB"}));
    r.object().set_active(false);
    bus.Push(EventKey::Endgame, {});
    EXPECT_EQ(take(), Calls{});
    r.object().set_active(true);
    bus.Push(EventKey::Endgame, {});
    EXPECT_EQ(take(), (Calls{"R.EndA", "R.EndB"})) << "added again once, not twice";
}

TEST_F(EventBusTest, OwnersAreCalledInTheOrderTheyFirstListened) {
    Recorder& first = make<Recorder>("First");
    make<Recorder>("Second");
    // Switching First off and on makes it leave and listen again after Second, yet it keeps its
    // earlier place.
    first.set_enabled(false);
    first.set_enabled(true);
    bus.Push(EventKey::Endgame, {});
    EXPECT_EQ(take(), (Calls{"First.EndA", "First.EndB", "Second.EndA", "Second.EndB"}));
}

TEST_F(EventBusTest, AMethodWithTwoMarkersListensToBothKeys) {
    make<Recorder>("R");
    bus.Push(EventKey::CheckpointEndgame, {});
    EXPECT_EQ(take(), Calls{"R.Both"});
    bus.Push(EventKey::AssignPlayer, {});
    EXPECT_EQ(take(), (Calls{"R.Both", "R.Guarded", "R.Hidden"}));
}

TEST_F(EventBusTest, PushPassesItsArgumentsAndAMismatchReachesTheCaller) {
    make<Recorder>("R");
    bus.Push(EventKey::LoadLevel, {std::any(3), std::any(std::string("Mine"))});
    EXPECT_EQ(take(), Calls{"R.Level 3 Mine"});
    // The method takes an int and a string. One argument too few is refused, and so is a double in
    // place of the int, since no conversion is made. The empty log afterwards shows that the
    // method was not entered.
    EXPECT_THROW(bus.Push(EventKey::LoadLevel, {std::any(3)}), std::invalid_argument);
    EXPECT_THROW(bus.Push(EventKey::LoadLevel, {std::any(3.0), std::any(std::string("Mine"))}),
                 std::invalid_argument);
    EXPECT_EQ(take(), Calls{});
}

TEST_F(EventBusTest, ABaseClassesPrivateMethodsAreNotSeenAndOverridesKeepTheirMarkers) {
    make<Derived>("D");
    bus.Push(EventKey::AssignPlayer, {});
    // The object's own class comes first, then its base in the base's order. Own is private but
    // belongs to the class itself, while the base's private Hidden is missing.
    EXPECT_EQ(take(), (Calls{"D.Own", "D.Both", "D.Guarded"}));
    bus.Push(EventKey::Endgame, {});
    EXPECT_EQ(take(), (Calls{"D.Derived.Shared", "D.EndA", "D.EndB"}));
    bus.Push(EventKey::LoadScene, {});
    // The base's marker leads to one call, and it lands in the override.
    EXPECT_EQ(take(), Calls{"D.Derived.Shared"}) << "the marker of the overridden declaration";
}

TEST_F(EventBusTest, APushOfAKeyNobodyListensToDoesNothing) {
    EventManager fresh;
    Recorder& r = make<Recorder>("R");
    fresh.Listen(EventKey::Endgame, r, EventListenersOf(typeid(Recorder), r).front().method);
    fresh.Push(EventKey::LoadLevel, {});
    // A push must only look the key up. Creating an empty entry for it would show here, and the
    // Remove below is held to the same rule, leaving Endgame as the single key.
    EXPECT_EQ(fresh.dic.count(EventKey::LoadLevel), 0u);
    fresh.Remove(EventKey::LoadScene, r, {});
    EXPECT_EQ(fresh.dic.size(), 1u);
    EXPECT_EQ(take(), Calls{});
}

TEST_F(EventBusTest, ADestroyedOwnerIsNeverCalled) {
    Recorder& r = make<Recorder>("R");
    EventManager fresh;
    // The component takes itself off the shared bus, but nobody removes this entry by hand. The
    // second manager still holds it after the owner is gone and has to pass over it.
    fresh.Listen(EventKey::Endgame, r, EventListenersOf(typeid(Recorder), r).front().method);
    world.destroy(r.object());
    world.step();
    fresh.Push(EventKey::Endgame, {});
    bus.Push(EventKey::Endgame, {});
    EXPECT_EQ(take(), Calls{});
}

TEST_F(EventBusTest, APlainObjectListensFromItsConstruction) {
    Tally& tally = Tally::Instance();
    // Tally is one object for the whole program and may have counted pushes from earlier tests, so
    // only the difference is compared.
    const int before = tally.loads;
    bus.Push(EventKey::LoadScene, {});
    EXPECT_EQ(tally.loads, before + 1);
}

TEST_F(EventBusTest, ListenAddsAndRemoveTakesOneOccurrence) {
    Recorder& r = make<Recorder>("R");
    EventMethod end_a, level;
    for (const auto& l : EventListenersOf(typeid(Recorder), r)) {
        if (l.method.info->name == "EndA") end_a = l.method;
        if (l.method.info->name == "Level") level = l.method;
    }
    // R already listens to this key with Level. Two EndA are added and one is removed, then Level
    // is removed, which leaves a single EndA. The push can go without arguments because EndA takes
    // none; Level would have thrown.
    bus.Listen(EventKey::LoadLevel, r, end_a);
    bus.Listen(EventKey::LoadLevel, r, end_a);
    bus.Remove(EventKey::LoadLevel, r, end_a);
    bus.Remove(EventKey::LoadLevel, r, level);
    bus.Push(EventKey::LoadLevel, {});
    EXPECT_EQ(take(), Calls{"R.EndA"});
}

// Payloads name their message through their own class's marker.
class EndData : public EventData {
  public:
    EndData() : EventData(typeid(EndData)) {}
    ENGINE_DESCRIBED(EndData)

  protected:
    // A derived payload passes its own type up through this constructor. While a base constructor
    // runs, the object's dynamic type is still the base, so the class cannot be found out from
    // there.
    explicit EndData(std::type_index own_class) : EventData(own_class) {}
};
ENGINE_REGISTER_CLASS(EndData, EventData) { type.attribute(on(EventKey::Endgame)); }

class UnmarkedData : public EndData {
  public:
    UnmarkedData() : EndData(typeid(UnmarkedData)) {}
    ENGINE_DESCRIBED(UnmarkedData)
};
ENGINE_REGISTER_CLASS(UnmarkedData, EndData) {}

TEST_F(EventBusTest, EventDataTakesTheMarkerOfItsOwnClassOnly) {
    EXPECT_EQ(EndData().message, EventKey::Endgame);
    // This is checked before an UnmarkedData is made, because that one does log the error.
    EXPECT_FALSE(logged(LogLevel::Error, "EventData"));
    // Without a marker of its own the payload falls back to AssignPlayer and logs an error, though
    // its base is marked with Endgame.
    EXPECT_EQ(UnmarkedData().message, EventKey::AssignPlayer)
        << "its base's marker is not looked at";
    EXPECT_TRUE(
        logged(LogLevel::Error, "EventData: the class UnmarkedData carries no EventAttribute"));
}

TEST(ClassAttributesTest, ClassMarkersAreFoundThroughRegisteredBases) {
    const TypeInfo& unmarked = *Registry::instance().find(typeid(UnmarkedData));
    EXPECT_EQ(unmarked.name(), "UnmarkedData");
    EXPECT_EQ(unmarked.base(), Registry::instance().find(typeid(EndData)));
    EXPECT_FALSE(unmarked.is_component() || unmarked.is_record());
    // With true the search climbs to the registered bases and finds the marker of EndData; with
    // false it stops at the class itself. A marker that no class in the line carries gives null
    // even when climbing.
    EXPECT_NE(unmarked.attribute<EventAttribute>(true), nullptr);
    EXPECT_EQ(unmarked.attribute<EventAttribute>(false), nullptr);
    EXPECT_EQ(unmarked.attribute<ContDestroyOnloadAttribute>(true), nullptr);
}

}  // namespace
