/*
 * Turns the current frame into a PNG file: a pluggable source fills an image, EncodePng checks it
 * and encodes it in memory, and FileStore writes the finished bytes. A failure at one of these
 * steps ends the capture with its own reason, so no write is tried without a full PNG.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/runtime/StaticState.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/StorageError.h"

#include <stb_image_write.h>

ScreenCapture::Source ScreenCapture::source_;

namespace {
const bool registered = StaticState::Register([] { ScreenCapture::SetSource(nullptr); });

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

void ScreenCapture::SetSource(Source source) { source_ = std::move(source); }

bool ScreenCapture::hasSource() { return static_cast<bool>(source_); }

std::string ScreenCapture::EncodePng(const Image& image) {
    const auto expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes; a mismatch is refused because the encoder would
    // read past a shorter buffer.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) return {};
    std::string png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        return {};
    return png;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, std::string& error) {
    Image image;
    // An empty std::function throws when called, so the source is tested first.
    if (!source_ || !source_(image)) {
        error = "no frame on screen to capture";
        return false;
    }
    const std::string png = EncodePng(image);
    if (png.empty()) {
        error = "the frame could not be encoded as PNG";
        return false;
    }
    try {
        FileStore::WriteAtomic(path, png);
    } catch (const StorageError& failure) {
        error = failure.reason();
        return false;
    }
    return true;
}
