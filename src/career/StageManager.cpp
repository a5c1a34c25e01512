/*
 * Prepares a race by choosing the stage and bike, then writing the six preferences and sending two
 * analytics events; opening the scene is left to the caller. Career and quick races share the bike
 * lookup, the writer and the event sender, and differ in where their values come from. The static
 * currentStage points into the stage list owned by GuiManager, so it is valid only while that list
 * lives.
 */
#include "career/StageManager.h"

#include "core/GuiManager.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/AnalyticsManager.h"

StageInfo* StageManager::currentStage = nullptr;
bool StageManager::isQuickRace = false;

namespace {
const bool registered = StaticState::Register([] {
    StageManager::currentStage = nullptr;
    StageManager::isQuickRace = false;
});
}

bool StageManager::LevelSetup(StageInfo& level) {
    ItemInfo* bike = RaceBike();
    if (bike == nullptr) {
        Debug::LogError("StageManager: no bike is owned, stage " + level.id + " cannot start");
        return false;
    }
    // State changes only after the bike check, so a refused launch leaves the previous stage and
    // flag as they were.
    isQuickRace = false;
    currentStage = &level;
    WriteConfiguration(*bike, std::string(StageInfo::ModeName(level.mode)),
                       std::string(StageInfo::DifficultyName(level.difficulty)), level.opponents,
                       level.laps, level.stageName);
    SendLaunchEvents(*bike, level.id);
    return true;
}

std::string StageManager::QuickRace() {
    auto& stages = GuiManager::stages();
    if (stages.empty()) {
        Debug::LogError("StageManager: no stage is loaded, a quick race cannot start");
        return {};
    }
    ItemInfo* bike = RaceBike();
    if (bike == nullptr) {
        Debug::LogError("StageManager: no bike is owned, a quick race cannot start");
        return {};
    }
    int count = static_cast<int>(stages.size());
    // The upper bound is not drawn: five stages give indices 0 to 3, and two always give 0. A
    // single stage skips the draw, since the range would be empty.
    int index = count > 1 ? Random::Range(0, count - 1) : 0;
    currentStage = stages[static_cast<std::size_t>(index)].get();
    std::string scene = currentStage->sceneName;
    isQuickRace = true;
    // Only the scene comes from the drawn stage; seven opponents and one lap replace its own
    // values. The difficulty text is spelled as StageInfo::DifficultyName spells it.
    WriteConfiguration(*bike, "Circuit", "Meduim", 7, 1, "Quick Race");
    SendLaunchEvents(*bike, "Quick Race");
    return scene;
}

ItemInfo* StageManager::RaceBike() {
    if (ItemInfo* selected = GuiManager::GetSelectedItem()) return selected;
    for (auto& item : GuiManager::items()) {
        if (!item->unlocked()) continue;
        Debug::LogWarning("StageManager: no bike was selected; selecting " + item->id);
        // Selecting stores the choice, so later calls find this bike through GetSelectedItem.
        item->SelectItem();
        return item.get();
    }
    return nullptr;
}

void StageManager::WriteConfiguration(const ItemInfo& bike, const std::string& raceType,
                                      const std::string& difficulty, int opponents, int laps,
                                      const std::string& trackName) {
    PlayerPrefs::SetString(playerVehicleKey, bike.key);
    PlayerPrefs::SetString(raceTypeKey, raceType);
    PlayerPrefs::SetString(aiDifficultyKey, difficulty);
    PlayerPrefs::SetInt(opponentsKey, opponents);
    PlayerPrefs::SetInt(lapsKey, laps);
    PlayerPrefs::SetString(trackNameKey, trackName);
}

void StageManager::SendLaunchEvents(const ItemInfo& bike, const std::string& playAction) {
    if (AnalyticsManager::instance == nullptr) return;
    AnalyticsManager::instance->SendEvent("Selection", bike.itemName, "", -1);
    AnalyticsManager::instance->SendEvent("Play", playAction, "", -1);
}
