/*
 * Runs the program from parsed options to exit status. Boot sets up folders, log and random seed,
 * the scenes are registered, and then one path is taken: a race, or a first scene played headless
 * or in a window. Scenes must be registered before any is opened by name or index. Whichever path
 * ends, the shared state is reset before the status is returned.
 */
#include "app/Game.h"

#include "app/BuildList.h"
#include "app/HeadlessRace.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/Resources.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

std::string AssetsFolder() {
    std::error_code error;
    // If the link cannot be read, the path is empty and this becomes a relative "assets". The
    // error check below rejects that, so a folder in the working directory is not picked up by
    // chance.
    auto beside = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "assets";
    if (!error && std::filesystem::is_directory(beside, error)) return beside.string();
    return REDLINE_SOURCE_ASSETS;
}

void Boot(const LaunchOptions& options) {
    // The data folder comes first because the log file and the sweep of temporaries both take
    // their place from it.
    if (!options.dataDir.empty()) Application::setPersistentDataPath(options.dataDir);
    Debug::SetLogFile(Application::persistentDataPath() + "/redline.log");
    Resources::setRoot(AssetsFolder());
    // An hour is far longer than any write takes, so a younger file may be another copy's.
    if (int swept = FileStore::RemoveStaleTemporaries(Application::persistentDataPath(), 3600.0))
        Debug::Log("removed {} temporary files left by an interrupted save", swept);
    // Without --seed the clock gives one, cut to 32 bits. It is logged below, so a run can be
    // given the same seed again.
    auto seed = options.seed.value_or(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    Debug::Log("Redline Riders {}: data in {}, assets in {}, random seed {}", Application::version(),
               Application::persistentDataPath(), Resources::root(), seed);
}

bool OpenFirstScene(const LaunchOptions& options) {
    if (options.scene.empty()) {
        SceneManager::LoadScene(0);
        return true;
    }
    // The name is checked before loading, so a mistyped scene ends with a message and status 2.
    const auto& names = BuildList::Names();
    if (std::find(names.begin(), names.end(), options.scene) == names.end()) {
        std::fprintf(stderr, "redline: --scene: no scene named \"%s\"\n", options.scene.c_str());
        return false;
    }
    SceneManager::LoadScene(options.scene);
    return true;
}

// The frame number counts frames already run: with --frames 3, frames 0, 1 and 2 run and 3 stops.
// Without a limit only a quit request ends the loop.
bool FramesLeft(const LaunchOptions& options, long frame) {
    return !Application::quitRequested() && (!options.frames || frame < *options.frames);
}

int RunHeadless(const LaunchOptions& options) {
    long frame = 0;
    // Every frame is given the same length whatever the machine's speed, so 600 frames are 10
    // seconds of game time.
    for (; FramesLeft(options, frame); ++frame) PlayerLoop::Frame(kHeadlessFrameSeconds);
    Debug::Log("ran {} frames headless", frame);
    return 0;
}

// A race launched from the command line in a window: once the Boot scene is up, the stage
// manager prepares it as the menus would and its scene opens.
bool LaunchWindowedRace(const LaunchOptions& options) {
    // A frame of zero length brings up the scene RunRace asked for without moving game time on.
    PlayerLoop::Frame(0.0);
    std::string error;
    std::string scene = HeadlessRace::Launch(options.race, error);
    if (scene.empty()) {
        std::fprintf(stderr, "redline: %s\n", error.c_str());
        return false;
    }
    SceneManager::LoadScene(scene);
    return true;
}

int RunWindowed(const LaunchOptions& options) {
    GlRenderer renderer;
    if (!renderer.Open(1280, 720)) {
        std::fprintf(stderr, "redline: cannot open a game window (see above); try --headless\n");
        return 1;
    }
    // Leaving here is simple because the player loop has not yet been given the renderer or the
    // input.
    if (!options.race.empty() && !LaunchWindowedRace(options)) return 2;
    SdlInput input;
    PlayerLoop::SetRender(&renderer);
    PlayerLoop::SetInput(&input);
    // The clock starts after the window and race are set up, so that time does not land in the
    // first frame.
    auto last = std::chrono::steady_clock::now();
    for (long frame = 0; FramesLeft(options, frame); ++frame) {
        auto now = std::chrono::steady_clock::now();
        // Each frame is given the time since the previous one began: after a 16 ms pass, the next
        // gets 0.016.
        PlayerLoop::Frame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    // The player loop holds pointers to the two local objects, so both are detached before they go
    // out of scope.
    PlayerLoop::SetInput(nullptr);
    PlayerLoop::SetRender(nullptr);
    return 0;
}

int RunRace(const LaunchOptions& options) {
    if (options.headless) return HeadlessRace(options).Run(stdout);
    SceneManager::LoadScene("Boot");
    return RunWindowed(options);
}
}  // namespace

// Returns 0 after a normal run, 1 if no window opens and 2 for a scene or windowed race that
// cannot be launched; a headless race supplies its own status.
int Game::Run(const LaunchOptions& options) {
    Boot(options);
    BuildList::Register();
    int status = 0;
    if (!options.race.empty()) status = RunRace(options);
    else if (!OpenFirstScene(options)) status = 2;
    else status = options.headless ? RunHeadless(options) : RunWindowed(options);
    // Destroy the world while the statics its components touch are still alive.
    StaticState::ResetAll();
    return status;
}
