/*
 * Writes the front wheel's steering angle, clamped to maxTurn either way, into this object's local
 * yaw each frame and keeps the other two angles; with maxTurn 25, a steer of 40 gives 25.
 */
#include "inrace/TurnNeck.h"

#include "platform/physics/WheelCollider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Transform.h"
#include "racing/vehicle/Motorbike_Controller.h"

void TurnNeck::Awake() {
    mc = transform()->root()->gameObject()->GetComponent<Tarvik::Motorbike_Controller>();
}

void TurnNeck::Update() {
    if (!mc || !mc->frontWheelCollider) return;
    float turn = Mathf::Clamp(mc->frontWheelCollider->steerAngle, -maxTurn, maxTurn);
    Vector3 angles = transform()->localEulerAngles();
    transform()->setLocalEulerAngles({angles.x, turn, angles.z});
}
