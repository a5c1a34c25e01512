/*
 * Overlays stored PlayerPrefs values on the race manager, leaving a field as it was when its key
 * is absent or its text names nothing known. LoadRacePreferences is the way in: it tests
 * RaceManager::instance once, and the private loaders it then calls rely on that test. They handle
 * separate keys, so an unusable value in one does not stop the others.
 */
#include "racing/race/DataLoader.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/storage/PlayerPrefs.h"
#include "racing/race/RaceManager.h"

#include <algorithm>

namespace Tarvik {

void DataLoader::LoadRacePreferences() {
    if (!RaceManager::instance) return;
    LoadVehicle();
    if (PlayerPrefs::HasKey("PlayerName")) {
        std::string name = PlayerPrefs::GetString("PlayerName");
        if (!name.empty()) {
            Debug::Log("Loading Player Name : " + name);
            RaceManager::instance->playerName = name;
        }
    }
    LoadCounts();
    LoadDifficulty();
    LoadRaceType();
}

void DataLoader::LoadVehicle() const {
    if (!PlayerPrefs::HasKey("PlayerVehicle")) return;
    std::string key = PlayerPrefs::GetString("PlayerVehicle");
    Debug::Log("Loading Player Vehicle : " + key);
    std::string path = ResourceFolder + key;
    // A stale or wrong key keeps the scene's own bike rather than leaving the race without one.
    if (key.empty() || !PrefabRegistry::Contains(path)) {
        Debug::LogWarning("No player vehicle '" + path + "'; the scene's own bike races");
        return;
    }
    RaceManager::instance->playerCar = PrefabRegistry::Find(path);
}

void DataLoader::LoadCounts() const {
    RaceManager& race = *RaceManager::instance;
    if (PlayerPrefs::HasKey("Laps")) {
        int laps = PlayerPrefs::GetInt("Laps");
        Debug::Log("Loading Laps : " + std::to_string(laps));
        race.totalLaps = laps;
    }
    if (PlayerPrefs::HasKey("Opponents")) {
        // The stored number leaves out the player, hence the added one: 5 opponents make 6 racers.
        int opponents = PlayerPrefs::GetInt("Opponents");
        Debug::Log("Loading Racers : " + std::to_string(opponents + 1));
        race.totalRacers = opponents + 1;
    }
}

void DataLoader::LoadDifficulty() const {
    if (!PlayerPrefs::HasKey("AiDifficulty")) return;
    auto difficulty = ParseAiDifficulty(PlayerPrefs::GetString("AiDifficulty"));
    // An unknown name, "Custom" included, keeps the difficulty the race manager already has.
    if (!difficulty) return;
    Debug::Log("Loading AI Difficulty : " + AiDifficultyName(*difficulty));
    RaceManager::instance->aiDifficulty = *difficulty;
}

void DataLoader::LoadRaceType() const {
    if (!PlayerPrefs::HasKey("RaceType")) return;
    std::string text = PlayerPrefs::GetString("RaceType");
    if (text.empty()) {
        Debug::Log("Race type was not loaded");
        return;
    }
    auto type = ParseRaceType(text);
    if (!type) return;
    Debug::Log("Loading Race Type : " + text);
    RaceManager::instance->_raceType = *type;
}

std::string DataLoader::ReplaceString(std::string stringValue, const std::string& toRemove) {
    // An empty pattern matches at every position and erases nothing, so the loop below would never
    // end.
    if (toRemove.empty()) return stringValue;
    // The search resumes at the cut, so text joined across it is not matched again: "aabb" without
    // "ab" gives "ab".
    for (auto at = stringValue.find(toRemove); at != std::string::npos; at = stringValue.find(toRemove, at))
        stringValue.erase(at, toRemove.size());
    return stringValue;
}

// The inner max keeps the upper bound at 1 or more, as std::clamp requires: (5, 0) gives 1.
int DataLoader::SetValue(int val, int otherVal) { return std::clamp(val, 1, std::max(1, otherVal)); }

}  // namespace Tarvik
