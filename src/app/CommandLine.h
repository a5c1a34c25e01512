#pragma once

#include "app/LaunchOptions.h"

#include <string>
#include <variant>

/// Parses the command line. A parse either gives options to launch with, or an exit:
/// a status and a text for stdout (help) or stderr (a wrong option or value).
class CommandLine {
public:
    struct Exit {
        int status;
        std::string text;
    };
    static std::variant<LaunchOptions, Exit> Parse(int argc, const char* const* argv);
};
