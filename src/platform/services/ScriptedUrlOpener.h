/*
 * Reports success for every address, even an empty one, and keeps them in call order, duplicates
 * included.
 */
#pragma once

#include "platform/services/UrlOpener.h"

#include <string>
#include <vector>

/// Records the addresses asked for.
class ScriptedUrlOpener : public UrlOpener {
public:
    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }

    std::vector<std::string> opened;
};
