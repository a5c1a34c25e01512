/*
 * Checks the music and effects switches, both as stored static values with events and through a
 * panel of two toggles. Data flows both ways: activating the panel copies the stored values into
 * the toggles, and flipping a toggle runs ChangeMusic or ChangeFx, which stores the new state.
 * Tests therefore change one side and read the other.
 */
#include "core/SettingsManager.h"

#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Toggle.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;

namespace {

// The settings panel as the scene wires it: two toggles, the manager, value-changed bound.
struct Panel {
    Panel() {
        object = GameObject::Create("Settings Panel");
        music = GameObject::Create("Music", object->transform())->AddComponent<Toggle>();
        fx = GameObject::Create("Fx", object->transform())->AddComponent<Toggle>();
        // The panel is switched off before the manager is added, so that the toggles are assigned
        // by the time the first activation wants to fill them.
        object->SetActive(false);
        settings = object->AddComponent<SettingsManager>();
        settings->musicToggle = music;
        settings->fxToggle = fx;
        // The handlers capture this, so a Panel must stay where it was built for as long as its
        // toggles can fire.
        music->onValueChanged.Subscribe([this](bool) { settings->ChangeMusic(); });
        fx->onValueChanged.Subscribe([this](bool) { settings->ChangeFx(); });
    }
    GameObject* object;
    Toggle* music;
    Toggle* fx;
    SettingsManager* settings = nullptr;
};

}  // namespace

TEST(SettingsManager, FreshInstallHasMusicAndEffectsOn) {
    Sandbox sandbox;
    EXPECT_TRUE(SettingsManager::music());
    EXPECT_TRUE(SettingsManager::fx());
}

TEST(SettingsManager, EachWriteSavesThenRaisesItsEventOnce) {
    Sandbox sandbox;
    int musicEvents = 0, fxEvents = 0;
    // Starts as true so that the later check for false holds just if the listener ran and read the
    // new value.
    bool seen = true;
    SettingsManager::OnChangeMusic.Subscribe([&] {
        ++musicEvents;
        seen = SettingsManager::music();
    });
    SettingsManager::OnChangeFx.Subscribe([&] { ++fxEvents; });
    SettingsManager::setMusic(false);
    EXPECT_EQ(musicEvents, 1);
    EXPECT_FALSE(seen);
    EXPECT_EQ(fxEvents, 0);
    SettingsManager::setFx(true);  // unchanged still raises
    EXPECT_EQ(fxEvents, 1);
    EXPECT_TRUE(SettingsManager::fx());
}

TEST(SettingsManager, ActivatingThePanelShowsTheStoredSwitches) {
    Sandbox sandbox;
    SettingsManager::setMusic(false);
    Panel panel;
    panel.object->SetActive(true);
    EXPECT_FALSE(panel.music->isOn());
    EXPECT_TRUE(panel.fx->isOn());
    // Filling the toggles must not disturb the stored choice, even though they are bound to the
    // change handlers.
    EXPECT_FALSE(SettingsManager::music());
    SettingsManager::setMusic(true);  // changed elsewhere while the panel is shown
    // Hiding and showing the panel again makes it read the stored values afresh.
    panel.object->SetActive(false);
    panel.object->SetActive(true);
    EXPECT_TRUE(panel.music->isOn());
}

TEST(SettingsManager, FlippingAToggleStoresItAndLogs) {
    Sandbox sandbox;
    Panel panel;
    panel.object->SetActive(true);
    int musicEvents = 0;
    // Subscribed after activation, so the count covers the flip alone.
    SettingsManager::OnChangeMusic.Subscribe([&] { ++musicEvents; });
    panel.music->setIsOn(false);
    EXPECT_FALSE(SettingsManager::music());
    EXPECT_EQ(musicEvents, 1);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "ChangeMUSIC"));
    panel.fx->setIsOn(false);
    EXPECT_FALSE(SettingsManager::fx());
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "ChangeFX"));
}

TEST(SettingsManager, UnwiredToggleIsReportedNotFollowed) {
    Sandbox sandbox;
    auto* settings = GameObject::Create("Bare Panel")->AddComponent<SettingsManager>();
    // With no toggle assigned there is no state to copy, so the call logs an error and the stored
    // value stays on.
    settings->ChangeMusic();
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "musicToggle is not set"));
    EXPECT_TRUE(SettingsManager::music());
}
