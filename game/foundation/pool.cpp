/*
 * Keeps the clones of one template in two collections: deactives, a queue of those waiting, and
 * actives, those handed out. MakeClone adds to the queue, Get moves the front clone to actives,
 * and Return moves it to the back of the queue. The container and the id map belong to the caller,
 * who must pass the same ones each time.
 */
#include "game/foundation/pool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/instantiate.h"
#include "engine/tween/tweens.h"

namespace {
int next_pool_id = 1;
}  // namespace

ENGINE_REGISTER_RECORD(Pool) {
    type.field("name", &Pool::name).field("go", &Pool::go).field("count", &Pool::count);
    type.read_only("actives", &Pool::actives);
    type.property<std::vector<engine::Ref<engine::SceneObject>>>("deactives", [](const Pool& p) {
        return std::vector<engine::Ref<engine::SceneObject>>(p.deactives.begin(),
                                                             p.deactives.end());
    });
    type.property<int>("id", [](const Pool& p) { return p.id(); });
    // An empty string accepts the record. A count of 1001 gives "a count from 0 to 1000 (got
    // 1001)".
    type.check([](const Pool& p) {
        return p.count >= 0 && p.count <= Pool::kMaxCount
                   ? std::string()
                   : "a count from 0 to " + std::to_string(Pool::kMaxCount) + " (got " +
                         std::to_string(p.count) + ")";
    });
}

Pool::Pool() : id_(next_pool_id++) {}

// Delegates to the default constructor, so that this path draws an id too.
Pool::Pool(std::string name, engine::SceneObject* go, int count) : Pool() {
    this->name = std::move(name);
    this->go = go;
    this->count = count;
}

bool Pool::MakeClone(engine::Transform& container, std::map<int, int>& dicClones) {
    if (!go) {
        engine::log::error("pool " + name + " has no template to clone");
        return false;
    }
    engine::SceneObject& clone = engine::instantiate(*go, &container);
    clone.transform().set_local_scale(engine::Vec3(1.0f));
    // The number is the total before this clone is added: with 3 handed out and 2 waiting, the new
    // one gets 5.
    clone.set_name(clone.name() + std::to_string(actives.size() + deactives.size()));
    deactives.emplace_back(&clone);
    dicClones[clone.instance_id()] = id_;
    return true;
}

void Pool::InitaPool(engine::Transform& container, std::map<int, int>& dicClones) {
    actives.clear();
    deactives.clear();
    // Set before any clone is made, so a pool without a template still counts as set up and
    // ObjectPool does not try again.
    set_up_ = true;
    // Stops at the first failure, so a missing template is logged once and not count times.
    for (int i = 0; i < count; ++i)
        if (!MakeClone(container, dicClones)) return;
}

engine::SceneObject* Pool::Get(engine::Transform& container, std::map<int, int>& dicClones) {
    // A clone destroyed by someone else is gone from the queue.
    deactives.erase_if([](const engine::Ref<engine::SceneObject>& c) { return !c; });
    // Runs after the dead references are dropped, so a queue holding only destroyed clones also
    // grows by one.
    if (deactives.empty() && !MakeClone(container, dicClones)) return nullptr;
    engine::Ref<engine::SceneObject> clone = deactives.front();
    deactives.pop_front();
    actives.push_back(clone);
    return clone.get();
}

void Pool::Return(engine::SceneObject& clone) {
    clone.set_active(false);
    // Only a clone found in actives is queued, so a clone of another pool is deactivated but not
    // taken in.
    const auto it = std::find(actives.begin(), actives.end(), &clone);
    if (it == actives.end()) return;  // already waiting
    actives.erase(it);
    deactives.emplace_back(&clone);
}

void Pool::CleanUp() {
    for (const auto& clone : actives)
        if (clone) engine::kill_tweens(clone->transform());
    for (const auto& clone : deactives)
        if (clone) engine::kill_tweens(clone->transform());
}
