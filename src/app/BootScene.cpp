/*
 * Fills the opening scene in three steps: an object with the service components, an object with
 * the language components, then the registrations that races rely on. It runs as the builder that
 * BuildList registers under "Boot", so it does its work when that scene is loaded, not at
 * registration.
 */
#include "app/BootScene.h"

#include "app/RaceScene.h"

#include "core/GuiManager.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "racing/ai/OpponentControl.h"
#include "racing/vehicle/templates/BikeTemplates.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsServiceInitializer.h"
#include "services/GameServicesManager.h"
#include "services/ServicesLayerInitializer.h"
#include "ui/LanguageSetter.h"
#include "ui/SentencesReader.h"

void BootScene::Build() {
    auto* services = GameObject::Create("Services");
    services->AddComponent<ServicesLayerInitializer>();
    services->AddComponent<AnalyticsServiceInitializer>();
    services->AddComponent<AnalyticsManager>();
    services->AddComponent<GameServicesManager>();

    auto* languages = GameObject::Create("Languages");
    languages->AddComponent<SentencesReader>();
    languages->AddComponent<LanguageSetter>();

    // The race scenes' bikes, drivers and labels, registered once for every race to come.
    Tarvik::BikeTemplates::Register();
    Tarvik::OpponentControl::Install();
    RaceScene::RegisterTemplates();

    // Asking for both sizes makes start-up touch the bike and stage catalogues, even if no race
    // follows.
    Debug::Log("{} bikes and {} stages loaded", GuiManager::items().size(), GuiManager::stages().size());
}
