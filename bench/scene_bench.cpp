// Scene loading and instantiation: a scene of 1,000 objects from its file and from a parsed
// document, and a 50-object template cloned from the scene and instantiated as a resource.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

using namespace engine;

namespace {

// `count` objects in trees of ten: each a box, every root a spinner turning its last child and
// calling the first one after each turn. `above` is the path to the trees' parent in the file.
Json make_objects(int count, const std::string& above = "") {
    Json roots = Json::array();
    for (int r = 0; r * 10 < count; ++r) {
        const std::string name = "Group" + std::to_string(r);
        const std::string path = above + name;
        Json children = Json::array();
        for (int c = 1; c < 10 && r * 10 + c < count; ++c)
            children.push_back({{"name", "Part" + std::to_string(c)},
                                {"transform", {{"position", {c, 0, 0}}}},
                                {"components",
                                 {{{"type", "MeshRenderer"},
                                   {"fields", {{"shape", "Box"}, {"color", "#808080"}}}}}}});
        Json spinner = {
            {"type", "Spinner"},
            {"fields",
             {{"speed", 45},
              {"pivot", path + "/Part" + std::to_string(children.size())},
              {"on_turn",
               {{{"target", path + "/Part1"}, {"type", "Spinner"}, {"operation", "Reverse"}}}}}}};
        children.front()["components"].push_back({{"type", "Spinner"}});
        roots.push_back(
            {{"name", name}, {"id", name}, {"components", {spinner}}, {"children", children}});
    }
    return roots;
}

// A content folder of its own, with the benchmark's scene and resource.
struct BenchContent {
    std::filesystem::path root;
    BenchContent() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvath-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "resources" / "Bench");
        std::ofstream(root / "scenes" / "big.json") << Json{{"objects", make_objects(1000)}}.dump();
        Json tree = make_objects(50, "Template/");
        Json resource = {{"name", "Template"}, {"children", tree}};
        std::ofstream(root / "resources" / "Bench" / "Tree.json") << resource.dump();
        log::set_sink(nullptr);
    }
    ~BenchContent() { std::filesystem::remove_all(root); }
};

BenchContent& bench_content() {
    static BenchContent c;
    return c;
}

void BM_LoadSceneFile1000(benchmark::State& state) {
    auto content = std::make_shared<Content>(bench_content().root);
    for (auto _ : state) {
        World world;
        SceneManager& scenes = SceneManager::of(world);
        scenes.set_content(content);
        scenes.load_now("big");
        benchmark::DoNotOptimize(world.objects().size());
        state.PauseTiming();  // tearing the world down is not the load
        world.begin_new_scene();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadSceneFile1000)->Unit(benchmark::kMillisecond);

void BM_LoadSceneParsed1000(benchmark::State& state) {
    Content content(bench_content().root);
    const Json document = {{"objects", make_objects(1000)}};
    for (auto _ : state) {
        World world;
        SceneLoader(world, content).load_scene(document, "big.json");
        state.PauseTiming();
        world.begin_new_scene();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadSceneParsed1000)->Unit(benchmark::kMillisecond);

void BM_InstantiateClone50(benchmark::State& state) {
    World world;
    SceneManager::of(world).set_content(std::make_shared<Content>(bench_content().root));
    SceneObject& original = instantiate_resource(world, "Bench/Tree");
    for (auto _ : state) {
        SceneObject& clone = instantiate(original);
        state.PauseTiming();
        world.destroy_immediate(clone);
        world.step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 51);
}
BENCHMARK(BM_InstantiateClone50)->Unit(benchmark::kMicrosecond);

void BM_InstantiateResource50(benchmark::State& state) {
    World world;
    SceneManager::of(world).set_content(std::make_shared<Content>(bench_content().root));
    instantiate_resource(world, "Bench/Tree");  // the template's file is read once
    for (auto _ : state) {
        SceneObject& made = instantiate_resource(world, "Bench/Tree");
        state.PauseTiming();
        world.destroy_immediate(made);
        world.step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 51);
}
BENCHMARK(BM_InstantiateResource50)->Unit(benchmark::kMicrosecond);

}  // namespace
