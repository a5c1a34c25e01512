#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Saves what is on the screen to a PNG file. The window (or a test) provides the pixels;
/// without a source there is nothing to capture. A requested screenshot is taken when the
/// next frame is drawn, before it is shown (a shown frame cannot be read back reliably).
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

    /// Told once a requested screenshot is written (`saved`) or has failed (`error`).
    using Done = std::function<void(bool saved, const std::string& error)>;

    /// Sets where frames come from (empty: none, as in a headless run).
    static void SetSource(Source source);
    /// True when a source is set.
    static bool hasSource();
    /// Asks for the next drawn frame to be saved to `path`; fails at once without a source.
    static void RequestScreenshot(const std::string& path, Done done);
    /// Saves every requested screenshot from the frame just drawn. Whoever presents frames
    /// calls it after drawing and before showing the frame.
    static void ServeRequests();
    /// Drops the source and every unserved request, unanswered (a fresh world).
    static void Reset();
    /// Requests not yet served.
    static std::size_t pendingRequests();
    /// Writes the frame on screen to `path` as PNG, whole or not at all. False, with the reason
    /// in `error`, when there was no frame or the file could not be written.
    static bool CaptureScreenshot(const std::string& path, std::string& error);
    /// Encodes `image` as PNG bytes; empty when the image is malformed.
    static std::string EncodePng(const Image& image);

private:
    struct Request {
        std::string path;
        Done done;
    };
    static Source source_;
    static std::vector<Request> requests_;
};
