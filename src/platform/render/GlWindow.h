#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

/// The game's window with an OpenGL 3.3 core context (SDL2). The renderer draws into it;
/// a headless run never creates one.
class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Opens a resizable window of `width` x `height` pixels; false (with the reason logged)
    /// when no display or no GL 3.3 context is available.
    bool Open(const std::string& title, int width, int height);
    /// Clears to the sky colour (0..1 channels) and shows the frame.
    void Present(float r, float g, float b);
    /// The frame last shown, as RGBA rows from the top; false when the window is not open.
    bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const;
    /// Drawable size in pixels.
    int width() const;
    int height() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
};
