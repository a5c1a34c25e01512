/*
 * Passes presses on the panel to GameServicesManager and the URL opener, and keeps two of its
 * buttons in step with the sign-in state. ShowGameServices sets their visibility from the current
 * state; it runs at Start, on both login notifications while the panel is enabled, and directly
 * after a logout.
 */
#include "services/ButtonServices.h"

#include "platform/runtime/GameObject.h"
#include "platform/services/GameServicesFacility.h"
#include "platform/services/Services.h"
#include "platform/services/UrlOpener.h"
#include "services/GameServicesManager.h"

void ButtonServices::OnEnable() {
    GameServicesFacility::OnUserLoginSucceeded.Subscribe(this, &ButtonServices::ShowGameServices);
    // One handler serves success and failure, because ShowGameServices asks for the state afresh
    // instead of relying on which event came.
    GameServicesFacility::OnUserLoginFailed.Subscribe(this, &ButtonServices::ShowGameServices);
}

void ButtonServices::OnDisable() {
    GameServicesFacility::OnUserLoginSucceeded.Unsubscribe(this, &ButtonServices::ShowGameServices);
    GameServicesFacility::OnUserLoginFailed.Unsubscribe(this, &ButtonServices::ShowGameServices);
}

void ButtonServices::Start() { ShowGameServices(); }

void ButtonServices::ShowGameServices() {
    // A missing manager counts as signed out, so both buttons are hidden.
    const bool signedIn = GameServicesManager::instance && GameServicesManager::instance->IsInitialized();
    if (achievementsButtton) achievementsButtton->SetActive(signedIn);
    if (leaderboardsButton) leaderboardsButton->SetActive(signedIn);
}

void ButtonServices::ButtonLogInOut() {
    GameServicesManager* manager = GameServicesManager::instance;
    if (!manager) return;
    if (manager->IsInitialized()) {
        manager->Logout();
        ShowGameServices();  // a sign-out raises no notification
    } else {
        // Nothing is refreshed here: the result comes back through the login events subscribed in
        // OnEnable.
        manager->Login();
    }
}

void ButtonServices::ButtonShowAchievements() {
    if (GameServicesManager::instance) GameServicesManager::instance->ShowAchievements();
}

void ButtonServices::ButtonShowLeaderboards() {
    if (GameServicesManager::instance) GameServicesManager::instance->ShowLeaderboards();
}

void ButtonServices::ButtonMoreGames() { Services::urlOpener().OpenURL(moreGamesUrl); }
