/*
 * Follows a screenshot from the tool's `capture` flag to a PNG in the sandbox's data folder. Each
 * test sets a frame source, raises the flag, steps a frame so that the tool makes its request, and
 * then calls ScreenCapture::ServeRequests, which produces the picture. The order matters: until
 * that last call there is neither a file nor a success message.
 */
#include "platform/render/ScreenCapture.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"
#include "services/CaptureScreenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

namespace {
// A 2x1 frame: one red pixel, one blue.
bool TwoPixels(ScreenCapture::Image& image) {
    image.width = 2;
    image.height = 1;
    // Four bytes for each pixel, so the size must be width * height * 4, here 8.
    image.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    return true;
}

struct CaptureFixture : ::testing::Test {
    platform::testing::Sandbox sandbox;
    CaptureScreenshot* tool = GameObject::Create("Capture")->AddComponent<CaptureScreenshot>();
};

TEST_F(CaptureFixture, UnnamedCaptureUsesAFileSafeTimestampAndLogsOnceSaved) {
    Clock::Set(*DateTime::FromLocal(2026, 7, 4, 18, 5, 9));
    ScreenCapture::SetSource(&TwoPixels);
    tool->capture = true;
    sandbox.StepFrames(1);
    EXPECT_FALSE(tool->capture);
    // The name comes from the clock set above: 2026-07-04 18:05:09 becomes 20260704_180509, with
    // no colons or slashes.
    const std::string path = sandbox.dataPath() + "/20260704_180509.png";
    EXPECT_FALSE(std::filesystem::exists(path));  // not before the frame is drawn
    EXPECT_FALSE(sandbox.Logged(LogType::Log, "guardada"));
    ScreenCapture::ServeRequests();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "Captura 20260704_180509.png guardada."));
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(pixels[0], 255);
    // Index 6 is 1 * 4 + 2, the blue byte of the second pixel, so swapped channels or pixels would
    // show.
    EXPECT_EQ(pixels[6], 255);
    stbi_image_free(pixels);
}

TEST_F(CaptureFixture, NamedCaptureRunsOncePerRequest) {
    int frames = 0;
    // The comma operator counts the call before filling the image, so `frames` tells how often a
    // picture was taken.
    ScreenCapture::SetSource([&](ScreenCapture::Image& image) { return ++frames, TwoPixels(image); });
    tool->captureName = "garage";
    tool->capture = true;
    // Three frames and two rounds of serving must still give one picture, so the flag and the
    // request are each used up once.
    sandbox.StepFrames(3);
    ScreenCapture::ServeRequests();
    ScreenCapture::ServeRequests();
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(std::filesystem::exists(sandbox.dataPath() + "/garage.png"));
}

TEST_F(CaptureFixture, FailedCaptureIsAnErrorAndNeverClaimsSuccess) {
    // The third source reports success but sets only a width, so it gets past the "no frame" check
    // and fails at encoding.
    const std::pair<ScreenCapture::Source, std::string> failures[] = {
        {nullptr, "no frame"},
        {[](ScreenCapture::Image&) { return false; }, "no frame"},
        {[](ScreenCapture::Image& image) { return image.width = 3, true; }, "encoded"},
    };
    for (const auto& [source, reason] : failures) {
        ScreenCapture::SetSource(source);
        tool->captureName = "shot";
        tool->capture = true;
        sandbox.StepFrames(1);
        ScreenCapture::ServeRequests();
        EXPECT_TRUE(sandbox.Logged(LogType::Error, reason)) << reason;
    }
    ScreenCapture::SetSource(&TwoPixels);
    tool->captureName = "missing-folder/shot";  // the file cannot be written
    tool->capture = true;
    sandbox.StepFrames(1);
    ScreenCapture::ServeRequests();
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "missing-folder/shot.png"));
    // Covers the whole test: none of the four failures may have logged the success message.
    EXPECT_FALSE(sandbox.Logged(LogType::Log, "guardada"));
    EXPECT_FALSE(std::filesystem::exists(sandbox.dataPath() + "/shot.png"));
}
}  // namespace
