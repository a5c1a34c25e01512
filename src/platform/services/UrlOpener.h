#pragma once

#include <string>

/// Opens a web address in the player's browser (or the store app).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Asks the system to open `url`; false when the request could not be made.
    virtual bool OpenURL(const std::string& url) = 0;
};
