#include "app/Game.h"

#include "platform/runtime/Debug.h"
#include "platform/storage/Application.h"

int Game::Run(const LaunchOptions& options) {
    if (!options.dataDir.empty()) Application::setPersistentDataPath(options.dataDir);
    Debug::SetLogFile(Application::persistentDataPath() + "/redline.log");
    long frames = options.frames.value_or(1);
    for (long frame = 0; frame < frames; ++frame) {
    }
    Debug::Log("ran {} frames", frames);
    return 0;
}
