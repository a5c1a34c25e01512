/*
 * Keeps the music and effects switches in the save store and ties them to the settings panel.
 * Enabling the panel copies the stored values to the toggles; a toggle change goes the other way,
 * through the setter, which saves first and then raises the event, so listeners that read the
 * switch back see the new value once it is saved.
 */
#include "core/SettingsManager.h"

#include "core/SaveRecovery.h"
#include "platform/runtime/StaticState.h"
#include "platform/uikit/Toggle.h"

EventHandler SettingsManager::OnChangeMusic;
EventHandler SettingsManager::OnChangeFx;

namespace {
// The events are static and outlive any panel, so their handlers are cleared through the
// registered reset.
const bool registered = StaticState::Register([] {
    SettingsManager::OnChangeMusic.Clear();
    SettingsManager::OnChangeFx.Clear();
});
}  // namespace

bool SettingsManager::music() { return SaveRecovery::ReadBool("music", true); }
void SettingsManager::setMusic(bool value) {
    // A failed save is logged and the event is still raised; music() then keeps returning the
    // previously stored value.
    SaveRecovery::Save("music", value);
    NotifyChangeMusic();
}
bool SettingsManager::fx() { return SaveRecovery::ReadBool("fx", true); }
void SettingsManager::setFx(bool value) {
    SaveRecovery::Save("fx", value);
    NotifyChangeFx();
}
void SettingsManager::NotifyChangeMusic() { OnChangeMusic.Raise(); }
void SettingsManager::NotifyChangeFx() { OnChangeFx.Raise(); }

void SettingsManager::OnEnable() { SetSkin(); }

void SettingsManager::SetSkin() {
    if (Wired(musicToggle, "musicToggle")) musicToggle->setIsOn(music());
    if (Wired(fxToggle, "fxToggle")) fxToggle->setIsOn(fx());
}

void SettingsManager::ChangeMusic() {
    // Without the toggle there is no state to store, so the saved switch is left alone and no
    // event is raised.
    if (!Wired(musicToggle, "musicToggle")) return;
    setMusic(musicToggle->isOn());
    Debug::Log("ChangeMUSIC");
}

void SettingsManager::ChangeFx() {
    if (!Wired(fxToggle, "fxToggle")) return;
    setFx(fxToggle->isOn());
    Debug::Log("ChangeFX");
}

bool SettingsManager::Wired(const Toggle* toggle, const char* field) const {
    if (!toggle) Debug::LogError("SettingsManager on \"{}\": {} is not set", name(), field);
    return toggle != nullptr;
}
