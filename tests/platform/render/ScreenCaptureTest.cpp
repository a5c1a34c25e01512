#include "platform/render/GlWindow.h"
#include "platform/render/ScreenCapture.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

namespace {
TEST(ScreenCapture, EncodesOnlyWellFormedImages) {
    EXPECT_TRUE(ScreenCapture::EncodePng({0, 0, {}}).empty());
    EXPECT_TRUE(ScreenCapture::EncodePng({2, 2, std::vector<std::uint8_t>(15)}).empty());
    const std::string png = ScreenCapture::EncodePng({1, 1, {1, 2, 3, 4}});
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The real window, where a display or SDL's offscreen driver gives a GL context.
TEST(ScreenCapture, WindowFrameIsSavedWithItsColour) {
#ifdef __SANITIZE_ADDRESS__
    // Mesa's GL driver leaves an allocation behind when it is unloaded; the leak checker
    // cannot tell it from ours. The release build runs this test.
    GTEST_SKIP() << "GL driver under the leak checker";
#endif
    platform::testing::Sandbox sandbox;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlWindow window;
    if (!window.Open("capture test", 64, 48)) GTEST_SKIP() << "no GL 3.3 context here";
    SDL_PumpEvents();
    window.Present(0.0f, 0.0f, 1.0f);
    const std::string path = sandbox.dataPath() + "/frame.png";
    bool saved = false;
    std::string error = "not served";
    ScreenCapture::RequestScreenshot(path, [&](bool ok, const std::string& why) { saved = ok, error = why; });
    window.Present(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(saved) << error;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, window.width());
    EXPECT_GT(pixels[0], 200);
    EXPECT_LT(pixels[2], 50);
    stbi_image_free(pixels);
}
}  // namespace
