/*
 * Adds up the stored stars of the loaded stages and passes the result to the game services when an
 * instance exists.
 */
#include "career/StarsCounter.h"

#include "core/GuiManager.h"
#include "services/GameServicesManager.h"

int StarsCounter::starsAmount() {
    int sum = 0;
    for (auto& stage : GuiManager::stages()) sum += stage->starAmount();
    return sum;
}

int StarsCounter::totalStarsAmount() {
    return 3 * static_cast<int>(GuiManager::stages().size());
}

void StarsCounter::SubmitStarsScore() {
    if (GameServicesManager::instance) GameServicesManager::instance->SubmitScore("stars", starsAmount());
}

void StarsCounter::CheckAllStarsFirstSeason() {
    // With ten stages the achievement needs a sum of 30; 29 returns here.
    if (starsAmount() < totalStarsAmount() || GameServicesManager::instance == nullptr) return;
    GameServicesManager::instance->ReportAchievement("allstars");
}
