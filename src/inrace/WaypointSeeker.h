#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

class GameObject;
class Transform;
struct Vector3;

namespace Tarvik {
class Statistics;
}

/// The direction assist on a racer: a compass child keeps turning towards the racer's next
/// route node and, while the bike is off the road heading far from it, the bike is turned
/// back. Opponents (named "…AI…") always have it; the player only while the stored switch
/// is on.
class WaypointSeeker : public Component {
public:
    /// Raised when the assist switch changes.
    static EventHandler OnChangeMode;
    /// The player's assist switch (stored, on when never written).
    static bool isEnabled();
    /// Stores the switch, then raises OnChangeMode.
    static void setIsEnabled(bool value);
    /// Raises OnChangeMode.
    static void NotifyChangeMode() { OnChangeMode.Raise(); }

    /// The racer's record (found on the racer when created).
    Tarvik::Statistics* _stats = nullptr;
    /// The child "Compass" at the racer's origin (made when created).
    Transform* compass = nullptr;
    /// Turning rate of the compass, per second (share of the way).
    float rotateSpeedCompass = 2;
    /// Turning rate of the bike while corrected, per second (share of the way).
    float rotateSpeedCar = 3;
    /// Heading error in degrees beyond which the bike is corrected.
    float angleRange = 50;
    /// Bike heading minus compass heading, degrees in -180..180 (runtime).
    float currentAngle = 0;
    /// The bike is off the road (written by its wheels).
    bool isOut = false;
    /// Effect shown while off the road; may be null.
    GameObject* fx = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool Works() const;
    void TurnCompass(const Vector3& node);
    void TurnBike();
    void RefreshSwitch();
    bool switchOn_ = true;  // the stored switch, re-read when it changes, not every frame
};
