#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

std::variant<LaunchOptions, CommandLine::Exit> CommandLine::Parse(int argc, const char* const* argv) {
    LaunchOptions options;
    CLI::App app{"Redline Riders: motorbike racing against computer riders.", "redline"};
    app.add_flag("--headless", options.headless, "Run without window, sound or input devices");
    app.add_option("--data-dir", options.dataDir, "Folder for saves and settings")
        ->type_name("DIR");
    app.add_option("--seed", options.seed, "Seed for the shared random generator")
        ->type_name("N");
    app.add_option("--frames", options.frames, "Run this many frames, then exit")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    app.add_option("--scene", options.scene, "Open this scene first")->type_name("NAME");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return Exit{0, app.help()};
    } catch (const CLI::ParseError& e) {
        return Exit{2, std::string("redline: ") + e.what() + "\nRun with --help for more information.\n"};
    }
    return options;
}
