// The saved-progress store on a real file: one committed set, one get.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;

// Holds a store in a folder of its own for one benchmark. The process id in the folder's name
// keeps runs at the same time apart.
class ScratchStore {
  public:
    ScratchStore()
        : dir_(fs::temp_directory_path() / ("store-bench-" + std::to_string(getpid()))),
          store_(engine::Store::open(dir_)) {}
    ~ScratchStore() {
        // The store is closed before its folder is deleted.
        store_.reset();
        fs::remove_all(dir_);
    }
    engine::Store& store() { return *store_; }

  private:
    fs::path dir_;
    // Declared after dir_, because members are initialised in this order and opening the store
    // needs the path.
    std::unique_ptr<engine::Store> store_;
};

void BM_StoreSetInt(benchmark::State& state) {
    ScratchStore scratch;
    int coins = 0;
    // The value grows each time, so no set repeats the number already held.
    for (auto _ : state) benchmark::DoNotOptimize(scratch.store().set_int("cur_coin", ++coins));
}
BENCHMARK(BM_StoreSetInt);

void BM_StoreGetInt(benchmark::State& state) {
    ScratchStore scratch;
    scratch.store().set_int("cur_coin", 120);
    for (auto _ : state) benchmark::DoNotOptimize(scratch.store().get_int("cur_coin"));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
