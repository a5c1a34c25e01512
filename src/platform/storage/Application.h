#pragma once

#include <string>

/// Where the player's data lives, and what the app is.
class Application {
public:
    /// The folder for save files, preferences and logs (no trailing slash).
    static std::string persistentDataPath();
    /// Points the data folder elsewhere (the command line, the test sandbox). Creates it.
    static void setPersistentDataPath(const std::string& path);
    /// `$XDG_DATA_HOME/redline`, else `~/.local/share/redline`, else `./redline-data`.
    static std::string DefaultDataPath();

    /// Asks the frame loop to stop after this frame (window closed, menu "quit").
    static void Quit();
    /// True once Quit was called.
    static bool quitRequested();

    static std::string identifier() { return "com.redline.riders"; }
    static std::string version() { return "0.1.0"; }
};
