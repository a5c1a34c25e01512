/*
 * Declares the options with CLI11, which writes accepted values straight into a LaunchOptions.
 * Parse returns that, or an Exit for the caller to print and end with.
 */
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
    // Zero is refused here, so a frame limit that is present is at least 1.
    app.add_option("--frames", options.frames, "Run this many frames, then exit")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    auto* scene = app.add_option("--scene", options.scene, "Open this scene first")->type_name("NAME");
    // An empty value is refused because Game reads an empty race as no race asked for.
    app.add_option("--race", options.race, "Launch a race as the menus do: quick, or a stage id")
        ->type_name("quick|STAGE_ID")
        ->check([](const std::string& value) { return value.empty() ? std::string("names no race") : std::string(); })
        ->excludes(scene);
    app.add_flag("--autopilot", options.autopilot, "Computer control drives the player's bike");
    app.add_flag("--profile", options.profile, "After a race, print each racer's driving figures");
    auto* realtime = app.add_flag("--realtime", options.realtime, "Headless: keep to wall-clock time");
    // Nothing reads this after parsing: the flag states the default and conflicts with --realtime.
    bool fast = false;
    app.add_flag("--fast", fast, "Headless: run as fast as the machine allows (the default)")->excludes(realtime);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so it must be caught first, or --help would end with
        // status 2.
        return Exit{0, app.help()};
    } catch (const CLI::ParseError& e) {
        return Exit{2, std::string("redline: ") + e.what() + "\nRun with --help for more information.\n"};
    }
    return options;
}
