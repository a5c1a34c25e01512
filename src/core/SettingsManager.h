#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

class Toggle;

/// The stored sound switches (music, effects) with change events; as a component on the
/// settings panel it shows them on two toggles and stores the toggles' changes.
class SettingsManager : public Component {
public:
    static EventHandler OnChangeMusic;
    static EventHandler OnChangeFx;

    /// Music on (stored; on when never written).
    static bool music();
    /// Saves, then raises OnChangeMusic (also when unchanged).
    static void setMusic(bool value);
    /// Sound effects on (stored; on when never written).
    static bool fx();
    /// Saves, then raises OnChangeFx (also when unchanged).
    static void setFx(bool value);
    static void NotifyChangeMusic();
    static void NotifyChangeFx();

    Toggle* musicToggle = nullptr;
    Toggle* fxToggle = nullptr;

    /// The panel shows the stored switches whenever it becomes active.
    void OnEnable() override;
    /// Sets the toggles to the stored switches.
    void SetSkin();
    /// Stores the music toggle's state (bound to its value-changed event by the panel).
    void ChangeMusic();
    /// Stores the effects toggle's state (bound to its value-changed event by the panel).
    void ChangeFx();

private:
    bool Wired(const Toggle* toggle, const char* field) const;
};
