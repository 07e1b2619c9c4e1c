#pragma once
// ObjectPool: the scene's owner of pools. Clones are made under its object; every clone made
// is mapped to its pool, so that a returned object finds its way back. Authored pools are set
// up before the first frame, pools added by script at once.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/described.h"
#include "game/foundation/pool.h"

class ObjectPool : public engine::Component {
  public:
    static inline engine::Ref<ObjectPool> instance;

    // Clone identity number -> pool identity number, for every clone made.
    std::map<int, int> dicClones;
    std::vector<std::shared_ptr<Pool>> pools;

    // The pool already registered for p's template (with the warning "existed pool: " and
    // the template's name; p is left untouched), else p, registered and set up.
    std::shared_ptr<Pool> TryAddPoolByScript(std::shared_ptr<Pool> p);
    // A clone of p's template, handed out and not yet activated.
    engine::SceneObject* Get(Pool& p);
    // Deactivates `clone`, stops its tweens and gives it back to its pool; an object no pool
    // made is only deactivated.
    void Return(engine::SceneObject& clone);

    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    ENGINE_DESCRIBED(ObjectPool)

  private:
    // Sets up a pool once: one added by script before the first frame is not made twice.
    void SetUp(Pool& p);
};
