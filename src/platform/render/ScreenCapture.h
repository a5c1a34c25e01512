#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Saves what is on the screen to a PNG file. The window (or a test) provides the pixels;
/// without a source there is nothing to capture.
class ScreenCapture {
public:
    /// Pixels of one frame: RGBA, 8 bits a channel, rows from the top.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    /// Fills `image` with the frame on screen; false when there is none.
    using Source = std::function<bool(Image& image)>;

    /// Sets where frames come from (empty: none, as in a headless run).
    static void SetSource(Source source);
    /// True when a source is set.
    static bool hasSource();
    /// Writes the frame on screen to `path` as PNG, whole or not at all. False, with the reason
    /// in `error`, when there was no frame or the file could not be written.
    static bool CaptureScreenshot(const std::string& path, std::string& error);
    /// Encodes `image` as PNG bytes; empty when the image is malformed.
    static std::string EncodePng(const Image& image);

private:
    static Source source_;
};
