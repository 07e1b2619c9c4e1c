// morvath: the game's executable. Options are parsed in app/options.cpp; each mode runs from
// app/runner.h, the window from app/desktop.h.
#include <iostream>

#include "app/autoplay.h"
#include "app/content_check.h"
#include "app/desktop.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/script_help.h"
#include "engine/scene/content.h"
#include "game/data/content_tool.h"

int main(int argc, char** argv) {
    int status = 0;
    // Without options the help or the usage error is already printed, and status holds the exit
    // code.
    const auto options = app::parse_options(argc, argv, std::cout, std::cerr, status);
    if (!options) return status;
    try {
        if (options->help_script) {
            std::cout << app::script_commands_markdown();
            return 0;
        }
        if (options->update_content) {
            const auto root = options->content_dir.value_or(engine::Content::default_root());
            bool ok = false;
            const bool changed = UpdateGunSummaries(root / "data" / "guns.json", ok);
            std::cout << (changed ? "updated " : "up to date: ")
                      << (root / "data" / "guns.json").string() << "\n";
            // The status follows ok, not changed: a file that was already up to date is no
            // failure.
            return ok ? 0 : 2;
        }
        if (options->check_content) {
            // apply_settings, which sets the content root for the other runs, is not reached from
            // here.
            if (options->content_dir) engine::Content::set_default_root(*options->content_dir);
            return app::check_content(std::cout, std::cerr) == 0 ? 0 : 2;
        }
        // Must precede every mode below: it installs the store, the device settings and the
        // content root they start from.
        app::apply_settings(*options);
        // Autoplay at real speed falls through to run_windowed, because windowed() is then true.
        if (options->autoplay && !options->real_speed)
            return app::run_autoplay(*options, std::cout);
        return options->windowed() ? app::run_windowed(*options) : app::run_headless(*options);
    } catch (const std::exception& e) {
        std::cerr << "morvath: " << e.what() << "\n";
        return 3;
    }
}
