/*
 * Describes the probe component and its two record types to the registry, so that scene files and
 * scripts can reach their fields and operations by name, and makes the temporary folders that
 * tests fill with content. A probe keeps what happened to it for later checks: operations append
 * to calls, Fire counts itself and invokes its bindings, and on_create notes which references were
 * already set.
 */
#include "tests/engine/scene/scene_test_support.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"

namespace scene_test {

ENGINE_REGISTER_RECORD(SceneProbeLevel) {
    type.field("price", &SceneProbeLevel::price).field("value", &SceneProbeLevel::value);
}

ENGINE_REGISTER_RECORD(SceneProbeItem) {
    type.field("title", &SceneProbeItem::title)
        .field("levels", &SceneProbeItem::levels)
        .field("next", &SceneProbeItem::next);
}

ENGINE_REGISTER_COMPONENT(SceneProbe, engine::Component) {
    type.field("flag", &SceneProbe::flag)
        .field("count", &SceneProbe::count)
        .field("ratio", &SceneProbe::ratio)
        .field("label", &SceneProbe::label)
        .field("mode", &SceneProbe::mode)
        .field("size", &SceneProbe::size)
        .field("offset", &SceneProbe::offset)
        .field("tint", &SceneProbe::tint)
        .field("levels", &SceneProbe::levels)
        .field("other", &SceneProbe::other)
        .field("partner", &SceneProbe::partner)
        .field("anchor", &SceneProbe::anchor)
        .field("items", &SceneProbe::items)
        .field("on_fire", &SceneProbe::on_fire)
        .field("item", &SceneProbe::item);
    // Registered for reading only: a script can expect a value of fired, but setting it is refused
    // as run-time state.
    type.read_only("fired", &SceneProbe::fired_);
    type.operation("Ping", &SceneProbe::Ping)
        .operation("SetFlag", &SceneProbe::SetFlag)
        .operation("Add", &SceneProbe::Add)
        .operation("Scale", &SceneProbe::Scale)
        .operation("Say", &SceneProbe::Say)
        .operation("Point", &SceneProbe::Point)
        .operation("Pair", &SceneProbe::Pair)
        .operation("Fire", &SceneProbe::Fire);
}

ENGINE_REGISTER_COMPONENT(AbstractSceneProbe, engine::Component) {}

void SceneProbe::Say(const std::string& v) {
    calls.push_back("Say " + v);
    engine::log::debug(object().name() + ": " + v);
}

void SceneProbe::Fire() {
    // Raised before the bindings run, so an operation bound to on_fire already sees this firing
    // counted.
    ++fired_;
    for (const engine::EventBinding& binding : on_fire) binding.invoke();
}

void SceneProbe::on_create() {
    ++creates;
    // Kept as flags because the references may be set or cleared later, while tests ask what held
    // at creation.
    other_set_at_create = other != nullptr;
    partner_set_at_create = partner != nullptr;
}

TempContent::TempContent() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvath-scene-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real path only after the call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
}

TempContent::~TempContent() {
    std::error_code error;
    // The overload with an error code reports failure without throwing; an exception leaving a
    // destructor would end the whole test program.
    std::filesystem::remove_all(root_, error);
}

void TempContent::write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = root_ / relative;
    // A new folder has no scenes directory, and an ofstream does not create one.
    std::filesystem::create_directories(path.parent_path());
    // Opening truncates, so a second write to the same path replaces the file.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace scene_test
