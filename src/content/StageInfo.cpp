/*
 * Builds career stages from JSON, links them to the stages they unlock and records finished races.
 * Linking is a second step: FromJson keeps only ids, because a target may not have been read yet,
 * and ResolveUnlocks turns them into pointers once the full list exists. CompleteLevel then uses
 * those links, pays through GuiManager and reports progress through StarsCounter and the game
 * services. The unlock pointers do not own their targets, so the stages have to live and be
 * replaced together.
 */
#include "content/StageInfo.h"

#include "career/StarsCounter.h"
#include "core/GuiManager.h"
#include "core/SaveRecovery.h"
#include "services/GameServicesManager.h"
#include "platform/runtime/Debug.h"

#include <array>

namespace {
// Both name arrays are indexed by enum value, so their order must follow the enums. The spellings
// are also what the assets must contain and what the race configuration receives.
constexpr std::array<std::string_view, 3> kDifficultyNames{"Easy", "Meduim", "Hard"};
constexpr std::array<std::string_view, 5> kModeNames{"Circuit", "LapKnockout", "SpeedTrap", "Checkpoints",
                                                     "Elimination"};
}  // namespace

bool StageInfo::unlocked() const { return SaveRecovery::ReadBool(id + "_unlocked", unlockedAtStart); }
void StageInfo::setUnlocked(bool value) { SaveRecovery::Save(id + "_unlocked", value); }
int StageInfo::starAmount() const { return SaveRecovery::ReadInt(id + "_starAmount", 0); }
void StageInfo::setStarAmount(int value) { SaveRecovery::Save(id + "_starAmount", value); }

std::string_view StageInfo::ModeName(Modes mode) { return kModeNames.at(std::size_t(mode)); }
std::string_view StageInfo::DifficultyName(Difficulties difficulty) {
    return kDifficultyNames.at(std::size_t(difficulty));
}

std::unique_ptr<StageInfo> StageInfo::FromJson(const nlohmann::json& json, AssetContext& context) {
    context.WarnUnknownFields(json, {"id", "stageName", "sceneName", "unlockedAtStart", "laps", "mirrorMode",
                                     "opponents", "flag", "circuit", "difficulty", "mode", "checkPointTimes",
                                     "modeDescriptions", "targets", "coinsReward", "pxReward", "unlockStages"});
    auto stage = std::make_unique<StageInfo>();
    stage->assetFile = context.file();
    context.Required(json, "id", stage->id);
    if (stage->id.empty()) context.Fail("id", "must not be empty (it names the stage's save files)");
    context.Optional(json, "stageName", stage->stageName);
    context.Required(json, "sceneName", stage->sceneName);
    context.Optional(json, "unlockedAtStart", stage->unlockedAtStart);
    context.Optional(json, "laps", stage->laps);
    context.Optional(json, "mirrorMode", stage->mirrorMode);
    context.Optional(json, "opponents", stage->opponents);
    context.Optional(json, "flag", stage->flag);
    context.Optional(json, "circuit", stage->circuit);
    context.OptionalEnum(json, "difficulty", stage->difficulty, std::span<const std::string_view>(kDifficultyNames));
    context.OptionalEnum(json, "mode", stage->mode, std::span<const std::string_view>(kModeNames));
    context.Optional(json, "checkPointTimes", stage->checkPointTimes);
    context.Optional(json, "modeDescriptions", stage->modeDescriptions);
    context.Optional(json, "targets", stage->targets);
    context.Optional(json, "coinsReward", stage->coinsReward);
    context.Optional(json, "pxReward", stage->pxReward);
    context.Optional(json, "unlockStages", stage->unlockStageIds);
    return stage;
}

void StageInfo::ResolveUnlocks(const std::vector<std::unique_ptr<StageInfo>>& stages) {
    auto find = [&stages](const std::string& id) -> StageInfo* {
        for (const auto& stage : stages)
            if (stage->id == id) return stage.get();
        return nullptr;
    };
    for (const auto& stage : stages) {
        // Starting from an empty list keeps a second call from adding the same targets twice.
        stage->unlockStages.clear();
        for (const auto& id : stage->unlockStageIds) {
            // Only found stages are added, so CompleteLevel can follow the pointers without a null
            // test. The linear search returns the first stage with the id.
            if (StageInfo* target = find(id))
                stage->unlockStages.push_back(target);
            else
                Debug::LogError("{}: field \"unlockStages\": unknown stage id \"{}\" left out", stage->assetFile, id);
        }
    }
}

void StageInfo::CompleteLevel(int stars) {
    // Payment does not depend on improving: a repeat finish with at least one star pays again.
    if (stars >= 1) {
        GuiManager::setCoins(GuiManager::coins() + coinsReward);
        GuiManager::setPlayerPx(GuiManager::playerPx() + pxReward);
        for (StageInfo* stage : unlockStages) stage->setUnlocked(true);
    }
    // An equal or lower result ends here, so the best value never drops and nothing is reported.
    // Two stars after an earlier three still earn the reward above but leave the three in place.
    if (starAmount() >= stars) return;
    // Stored before reporting, because SubmitStarsScore reads the stars of the stages back from
    // the save store.
    setStarAmount(stars);
    StarsCounter::SubmitStarsScore();
    auto& stages = GuiManager::stages();
    auto* services = GameServicesManager::instance;
    // Applies to the first stage in career order, and only when its result rises to three stars.
    if (stars >= 3 && !stages.empty() && stages.front()->id == id && services)
        services->ReportAchievement("firstwin");
    // The last stage counts with any improved result, even one star. The all-stars check inside
    // then compares the whole career. With a single stage in the list, both this branch and the
    // one above can apply.
    if (!stages.empty() && stages.back()->id == id) {
        if (services) services->ReportAchievement("firstseason");
        StarsCounter::CheckAllStarsFirstSeason();
    }
}
