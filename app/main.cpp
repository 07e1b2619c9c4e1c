// morvath: the game's executable. Options are parsed in app/options.cpp; each mode runs from
// app/runner.h, the window from app/desktop.h.
#include <iostream>

#include "app/content_check.h"
#include "app/desktop.h"
#include "app/options.h"
#include "app/runner.h"
#include "engine/scene/content.h"
#include "game/data/content_tool.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = app::parse_options(argc, argv, error);
    if (!options) {
        std::cerr << "morvath: " << error << "\n"
                  << "try morvath --help\n";
        return 2;
    }
    if (options->help) {
        std::cout << app::usage();
        return 0;
    }
    try {
        if (options->update_content) {
            const auto root = options->content_dir.value_or(engine::Content::default_root());
            bool ok = false;
            const bool changed = UpdateGunSummaries(root / "data" / "guns.json", ok);
            std::cout << (changed ? "updated " : "up to date: ")
                      << (root / "data" / "guns.json").string() << "\n";
            return ok ? 0 : 2;
        }
        if (options->check_content) {
            if (options->content_dir) engine::Content::set_default_root(*options->content_dir);
            return app::check_content(std::cout, std::cerr) == 0 ? 0 : 2;
        }
        app::apply_settings(*options);
        const bool windowed = !options->headless && !options->frames && !options->seconds &&
                              !options->dump && !options->script && !options->screenshot;
        return windowed ? app::run_windowed(*options) : app::run_headless(*options);
    } catch (const std::exception& e) {
        std::cerr << "morvath: " << e.what() << "\n";
        return 3;
    }
}
