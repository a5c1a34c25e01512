// Writes generation after generation of save files and preferences into a data folder and
// prints "generation <g>" once each is complete, so that a test can kill it at any moment
// and know which values were finished.
#include "core/SerializationManager.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "tools/CrashGeneration.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {
void WriteGeneration(const CrashGeneration& values) {
    SerializationManager::SaveFile("coins", values.coins());
    SerializationManager::SaveFile("playerLevel", values.playerLevel());
    SerializationManager::SaveFile("music", values.music());
    SerializationManager::SaveFile("upgradeCarId", values.upgradeCarId());
    SerializationManager::SaveFile("Sensitivity", ObjectValue{values.sensitivity()});
    PlayerPrefs::SetInt("Laps", values.laps());
    PlayerPrefs::SetFloat("adTime", values.adTime());
    PlayerPrefs::SetString("TrackName", values.trackName());
}

long ParseGeneration(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1) {
        std::fprintf(stderr, "crash_writer: bad generation number '%s'\n", text);
        std::exit(2);
    }
    return value;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: crash_writer DATA_DIR FIRST_GENERATION [LAST_GENERATION]\n");
        return 2;
    }
    long first = ParseGeneration(argv[2]);
    long last = argc == 4 ? ParseGeneration(argv[3]) : LONG_MAX;
    Application::setPersistentDataPath(argv[1]);
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        for (long g = first; g <= last; ++g) {
            WriteGeneration(CrashGeneration{g});
            std::printf("generation %ld\n", g);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "crash_writer: %s\n", error.what());
        return 1;
    }
    return 0;
}
