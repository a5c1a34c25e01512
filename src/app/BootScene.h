#pragma once

/// The first scene: the long-lived managers that every later scene reaches through their
/// `instance`, and the catalogues, loaded once so a broken asset is reported at start.
class BootScene {
public:
    static void Build();
};
