#pragma once

#include "platform/services/UrlOpener.h"

#include <string>

/// Hands the address to `xdg-open` as its one argument, without a shell, and does not wait
/// for the browser.
class DesktopUrlOpener : public UrlOpener {
public:
    bool OpenURL(const std::string& url) override;

    /// The program run (a test or a packager may point it elsewhere).
    std::string program = "xdg-open";
};
