#pragma once

/// The window's size in pixels as the input back-end last saw it (1280x720 until a window
/// reports one). Touch positions and the interface canvas scale by it.
class Screen {
public:
    /// Width in pixels.
    static int width();
    /// Height in pixels.
    static int height();
    /// Records a new window size (pixels); sizes below 1 are refused and keep the old one.
    static void SetSize(int width, int height);
};
