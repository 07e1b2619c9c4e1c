/*
 * Owns the pools of a scene and routes clones between callers and pools. SetUp and Get lend each
 * pool this object's transform and dicClones, which the pool fills as it makes clones. Return
 * later reads that map to find the pool again.
 */
#include "game/foundation/object_pool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(ObjectPool, engine::Component) {
    type.field("pools", &ObjectPool::pools);
    // Exposed as a list of pairs, each {clone id, pool id}, in ascending order of clone id.
    type.property<std::vector<std::vector<int>>>("dicClones", [](const ObjectPool& o) {
        std::vector<std::vector<int>> pairs;
        for (const auto& [clone, pool] : o.dicClones) pairs.push_back({clone, pool});
        return pairs;
    });
}

void ObjectPool::on_create() { instance = this; }

void ObjectPool::on_start() {
    for (const auto& p : pools)
        if (p) SetUp(*p);
}

void ObjectPool::on_destroy() {
    for (const auto& p : pools)
        if (p) p->CleanUp();
}

void ObjectPool::SetUp(Pool& p) {
    if (!p.is_set_up()) p.InitaPool(transform(), dicClones);
}

std::shared_ptr<Pool> ObjectPool::TryAddPoolByScript(std::shared_ptr<Pool> p) {
    if (!p) return nullptr;
    // Pools match by template, not by name or id, so callers must go on with the returned pool,
    // which may not be the one they passed.
    const auto found =
        std::find_if(pools.begin(), pools.end(),
                     [&](const std::shared_ptr<Pool>& q) { return q && q->go == p->go; });
    if (found != pools.end()) {
        engine::log::warning("existed pool: " + (p->go ? p->go->name() : std::string()));
        return *found;
    }
    pools.push_back(p);
    SetUp(*p);
    return p;
}

engine::SceneObject* ObjectPool::Get(Pool& p) { return p.Get(transform(), dicClones); }

void ObjectPool::Return(engine::SceneObject& clone) {
    clone.set_active(false);
    engine::kill_tweens(clone.transform());
    // Two lookups lead home: clone id to pool id, then pool id to the entry in pools. If that pool
    // is not in the list, the clone just stays deactivated.
    const auto mapped = dicClones.find(clone.instance_id());
    if (mapped == dicClones.end()) return;
    const auto pool = std::find_if(pools.begin(), pools.end(), [&](const std::shared_ptr<Pool>& q) {
        return q && q->id() == mapped->second;
    });
    if (pool != pools.end()) (*pool)->Return(clone);
}
