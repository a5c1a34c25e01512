#pragma once

/// Asks the main menu to open the season screen, rather than its main panel, when it next
/// starts (set at the end of a career race).
class ReOpenSeason {
public:
    /// True while the season screen should reopen.
    static bool reOpen;
};
