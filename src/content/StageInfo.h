#pragma once

#include "platform/storage/AssetContext.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One career race: a designers' data asset (`assets/Stages/*.json`, file-name order is
/// the career order) plus the player's state of it (unlocked, best stars) in the save store.
class StageInfo {
public:
    enum class Difficulties { Easy = 0, Meduim = 1, Hard = 2 };
    enum class Modes { Circuit = 0, LapKnockout = 1, SpeedTrap = 2, Checkpoints = 3, Elimination = 4 };

    std::string id;
    std::string stageName;
    std::string sceneName;
    bool unlockedAtStart = false;
    int laps = 2;
    bool mirrorMode = false;
    int opponents = 9;
    std::string flag;     ///< sprite asset path; empty: none
    std::string circuit;  ///< sprite asset path; empty: none
    Difficulties difficulty = Difficulties::Easy;
    Modes mode = Modes::Circuit;
    std::vector<float> checkPointTimes;
    std::vector<std::string> modeDescriptions{
        "Complete the track", "Do not be the last to complete laps", "Drive full speed",
        "Complete the race before the time runs out", "Every 30 seconds, a driver will be disqualified"};
    std::vector<int> targets;
    int coinsReward = 0;
    int pxReward = 0;
    std::vector<StageInfo*> unlockStages;

    /// The ids the asset names under "unlockStages", before ResolveUnlocks.
    std::vector<std::string> unlockStageIds;
    /// The asset file this stage came from (for messages); empty when made in code.
    std::string assetFile;

    StageInfo() = default;
    StageInfo(const StageInfo&) = delete;  // other stages point at it
    StageInfo& operator=(const StageInfo&) = delete;

    bool unlocked() const;
    void setUnlocked(bool value);
    int starAmount() const;
    void setStarAmount(int value);

    /// Records a career finish with 0..3 stars: pays and unlocks on any star, keeps the
    /// best stars and reports the leaderboard and achievements when they improve.
    void CompleteLevel(int stars);

    /// The member name, as the race configuration and the assets write it.
    static std::string_view ModeName(Modes mode);
    /// The member name, as the race configuration and the assets write it.
    static std::string_view DifficultyName(Difficulties difficulty);

    /// A stage from its data asset, over the defaults above. Throws AssetError.
    static std::unique_ptr<StageInfo> FromJson(const nlohmann::json& json, AssetContext& context);
    /// Points each stage's `unlockStages` at the stages its asset names; an unknown id is
    /// logged with the file and left out.
    static void ResolveUnlocks(const std::vector<std::unique_ptr<StageInfo>>& stages);
};
