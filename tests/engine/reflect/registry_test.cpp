/*
 * Describes a record, an enumeration and a component to the registry, then works on the component
 * through its registered names. The macros supply the type data at namespace scope, before the
 * test body runs. The test looks the type up, creates an instance from it, and passes JSON through
 * its fields and an argument through its operation.
 */
#include "engine/reflect/registry.h"
#include <gtest/gtest.h>
using namespace engine;
namespace {
enum class Kind { A, B };
}
// Pairs each constant with its JSON text, so "B" reads as Kind::B and is written back as "B".
ENGINE_ENUM_NAMES(Kind, {Kind::A, "A"}, {Kind::B, "B"});
namespace {
struct Rec {
    int price = 0;
    ENGINE_DESCRIBED(Rec)
};
ENGINE_REGISTER_RECORD(Rec) { type.field("price", &Rec::price); }
class Mover : public Component {
  public:
    float speed = 1;
    Kind kind = Kind::A;
    std::vector<Rec> levels;
    Ref<Mover> other;
    void Stop() {}
    void SetSpeed(float s) { speed = s; }
    ENGINE_DESCRIBED(Mover)
  private:
    int secret_ = 3;
};
ENGINE_REGISTER_COMPONENT(Mover, Component) {
    type.field("speed", &Mover::speed).field("kind", &Mover::kind).field("levels", &Mover::levels);
    type.field("other", &Mover::other);
    // secret_ is private, so this line compiles only through the access that ENGINE_DESCRIBED
    // gives the registration.
    type.read_only("secret", &Mover::secret_);
    type.operation("Stop", &Mover::Stop).operation("SetSpeed", &Mover::SetSpeed);
}
TEST(RegistryTest, RoundTripsRecordsEnumsAndCallsOperations) {
    const TypeInfo* t = Registry::instance().find("Mover");
    ASSERT_NE(t, nullptr);
    auto c = t->create_component();
    ReadContext rc("x.json");
    t->field("levels")->read(c.get(), Json::parse(R"([{"price": 5}])"), rc);
    t->field("kind")->read(c.get(), "B", rc);
    WriteContext w;
    EXPECT_EQ(t->field("levels")->write(c.get(), w).dump(), R"([{"price":5}])");
    EXPECT_EQ(t->field("kind")->write(c.get(), w).dump(), R"("B")");
    t->operation("SetSpeed")->call(*c, Argument(2.5f));
    EXPECT_EQ(static_cast<Mover&>(*c).speed, 2.5f);
}
}  // namespace
