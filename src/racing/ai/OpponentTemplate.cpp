#include "racing/ai/OpponentTemplate.h"

#include "platform/physics/BoxCollider.h"
#include "platform/runtime/GameObject.h"
#include "racing/ai/OpponentControl.h"

namespace Tarvik {

void OpponentTemplate::ApplyTo(OpponentControl& driver, const GameObject& racer) {
    // The bike's origin is at the road: rays from there would pass under other bikes'
    // bodies and run into the road on every rise, so the sensors look out at body height.
    if (auto* body = racer.GetComponent<BoxCollider>()) driver.sensorHeight = body->center().y;
    // The bike divides its steering by its sensitivity (2.1) and halves its lock at speed:
    // at 0.01 a degree the riders ran wide off every tight corner of the real tracks.
    driver.steerSensitivity = 0.04f;
    // A harder rider rides closer to the bike's top speed and carries more of it through bends.
    driver.difficultyTuning = {RiderTuning{0.9f, 0.28f, 42}, RiderTuning{0.95f, 0.31f, 47},
                               RiderTuning{1.0f, 0.36f, 55}};
}

}  // namespace Tarvik
