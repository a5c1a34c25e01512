#pragma once

#include "platform/runtime/Component.h"

namespace Tarvik {

/// Starts a time trial on the player's bike: no countdown; the clock starts when the bike
/// first crosses the start line, with computer control riding it there when the race asks.
class TimeTrialConfig : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    /// A trigger reached: the start line starts the trial (once).
    void EnterTrigger(GameObject& other);
    /// True once the trial's clock runs.
    bool started() const { return started_; }

private:
    void ClearGo();
    bool started_ = false;
};

}  // namespace Tarvik
