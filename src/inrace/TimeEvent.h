#pragma once

#include "inrace/MagicEvent.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"

/// Fires layout-configured actions `time` seconds of game time after a moment of its life,
/// or after each CastTimeEvent. Several waits may run at once; they stop with the object.
class TimeEvent : public Component {
public:
    /// Delay in seconds of game time (stretches while time runs slower, holds while paused).
    float time = 0;
    /// The moment of its life that starts a wait.
    magicMethods invokeAt = magicMethods::Awake;
    /// The actions run when a wait ends.
    EventHandler OnTimeEnd;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    /// Starts one more wait of `time` seconds.
    void CastTimeEvent();

private:
    Routine WaitAndFire();
};
