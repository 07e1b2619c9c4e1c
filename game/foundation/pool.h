#pragma once
// Pool: clones of one template, handed out and taken back instead of made and destroyed.
// The template identifies the pool. Clones are made under the owner's container, named after
// the template with their number (0, 1, 2 ...), and entered in the owner's map of clone
// identity numbers to pool identity numbers. A pool that runs dry grows by one clone.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ring_queue.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/described.h"
#include "game/foundation/shared_record.h"

class Pool {
  public:
    std::string name;
    engine::Ref<engine::SceneObject> go;
    int count = 0;  // 0 to kMaxCount clones made at set-up
    // Authored counts above this are content errors: each clone is a whole object tree.
    static constexpr int kMaxCount = 1000;
    // Handed out and not yet returned; waiting, oldest first. Made by InitaPool.
    std::vector<engine::Ref<engine::SceneObject>> actives;
    engine::RingQueue<engine::Ref<engine::SceneObject>> deactives;

    Pool();
    Pool(std::string name, engine::SceneObject* go, int count);
    // A pool is one identity: held through shared_ptr, never copied.
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // The pool's identity number, unique for the run.
    int id() const { return id_; }
    bool is_set_up() const { return set_up_; }

    // Empties the collections and makes `count` clones.
    void InitaPool(engine::Transform& container, std::map<int, int>& dicClones);
    // The oldest waiting clone (made when none waits), now handed out; not activated.
    // nullptr when the pool has no template.
    engine::SceneObject* Get(engine::Transform& container, std::map<int, int>& dicClones);
    // Deactivates `clone` and, if it is handed out, puts it back in the queue: a second
    // return of the same clone does not queue it twice.
    void Return(engine::SceneObject& clone);
    // Kills the tweens of every clone, handed out and waiting.
    void CleanUp();

    ENGINE_DESCRIBED(Pool)

  private:
    bool MakeClone(engine::Transform& container, std::map<int, int>& dicClones);

    int id_;
    bool set_up_ = false;
};
