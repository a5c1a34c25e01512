/*
 * Parses the command line, then either prints the text of an early exit and returns its status or
 * hands the options to the game.
 */
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/runtime/LargePages.h"

#include <cstdio>

int main(int argc, char** argv) {
    LargePages::Enable();  // before the heap holds anything big
    auto parsed = CommandLine::Parse(argc, argv);
    if (auto* exit = std::get_if<CommandLine::Exit>(&parsed)) {
        std::fputs(exit->text.c_str(), exit->status == 0 ? stdout : stderr);
        return exit->status;
    }
    return Game::Run(std::get<LaunchOptions>(parsed));
}
