#pragma once

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Transform.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <cstddef>
#include <vector>

namespace bike_test {

// Rides a bike round a track's route nodes the way a careful rider would: aims at a point
// ahead on the route and picks the speed from the bends ahead, braking before a corner
// rather than in it. Stands in for the opponent AI in tests and benchmarks.
class RouteDriver : public Component {
public:
    Tarvik::Motorbike_Controller* bike = nullptr;
    std::vector<Vector3> nodes;  // the route in race order, a closed loop
    float cruise = 120;          // bike speed units on a straight
    float lateralGrip = 7;       // m/s² allowed in a bend
    float braking = 6;           // m/s² planned for slowing before a bend
    float planAhead = 200;       // m of route looked at for bends
    float steerGain = 2;         // the bike slides a little: steer harder than the geometry says
    int passed = 0;              // nodes passed since the start; a lap adds nodes.size()

    // Takes the nodes of a route container and starts from the node nearest the bike.
    void Follow(Transform* path) {
        nodes.clear();
        for (int i = 0; i < path->childCount(); ++i) nodes.push_back(path->GetChild(i)->position());
        passed = Nearest();
        // The plan reads every node's bend and leg each frame: worked out once, as the bike
        // bench measures the bike, not its rider.
        radii.clear();
        legs.clear();
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            radii.push_back(RadiusAt(i));
            legs.push_back(Vector3::Distance(Node(i), Node(i + 1)));
        }
    }

    void Update() override {
        if (!bike || nodes.size() < 3) return;
        Advance();
        float unit = bike->unitFactor();
        float target = Mathf::Min(cruise, SafeSpeed() * unit);
        float speed = bike->currentSpeed();
        bool forward = bike->velocityDir.z > 0.5f || speed < 1;
        bike->motorInput = Mathf::Clamp((target - speed) / 4, 0.0f, 1.0f);
        bike->brakeInput = forward && speed > target + 2 ? Mathf::Clamp((speed - target) / 10, 0.2f, 1.0f) : 0.0f;
        bike->setSteerInput(Steering());
    }

    // Plan-view radius (m) of the route at node `i`: the circle through it and its neighbours.
    float RadiusAt(int i) const {
        Vector3 a = Flat(Node(i) - Node(i - 1)), b = Flat(Node(i + 1) - Node(i)), c = Flat(Node(i + 1) - Node(i - 1));
        float twiceArea = Mathf::Abs(Vector3::Cross(a, b).y);
        return twiceArea < 1e-4f ? 1e4f : a.magnitude() * b.magnitude() * c.magnitude() / (2 * twiceArea);
    }

private:
    static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
    std::size_t Index(int i) const {
        int n = static_cast<int>(nodes.size());
        return static_cast<std::size_t>(((i % n) + n) % n);
    }
    const Vector3& Node(int i) const { return nodes[Index(i)]; }
    Vector3 Position() const { return transform()->position(); }

    std::vector<float> radii, legs;  // per node: its bend's radius, the way to the next (m)

    int Nearest() const {
        int best = 0;
        for (int i = 1; i < static_cast<int>(nodes.size()); ++i)
            if (Vector3::Distance(Node(i), Position()) < Vector3::Distance(Node(best), Position())) best = i;
        return best;
    }

    void Advance() {
        while (Vector3::Distance(Node(passed + 1), Position()) < Vector3::Distance(Node(passed), Position())) ++passed;
    }

    // The fastest speed (m/s) from which every bend in the plan can still be made.
    float SafeSpeed() const {
        // From the node behind: the bike may be in the middle of its bend.
        float best = 1e4f, along = 0;
        for (int i = passed - 1; along < planAhead; ++i) {
            float corner = Mathf::Sqrt(lateralGrip * radii[Index(i)]);
            best = Mathf::Min(best, Mathf::Sqrt(corner * corner + 2 * braking * along));
            if (i >= passed) along += i == passed ? Vector3::Distance(Position(), Node(i + 1)) : legs[Index(i)];
        }
        return best;
    }

    // Pure pursuit: the front-wheel angle that arcs the bike onto a point ahead on the
    // route, turned into the steering input the controller scales by speed and sensitivity.
    float Steering() const {
        float speedMs = bike->rigid ? bike->rigid->velocity().magnitude() : 0.0f;
        float reach = Mathf::Clamp(speedMs * 0.5f, 5.0f, 25.0f);
        Vector3 aim = Node(passed + 1);
        for (int i = passed + 1; Vector3::Distance(Position(), Node(i)) < reach; ++i) aim = Node(i + 1);
        Vector3 local = transform()->InverseTransformPoint(aim);
        float alpha = Mathf::Atan2(local.x, local.z);
        float wheelBase = Vector3::Distance(bike->frontWheelCollider->transform()->position(),
                                            bike->rearWheelCollider->transform()->position());
        float distance = Mathf::Max(Flat(local).magnitude(), 1.0f);
        float wheel = Mathf::Atan(2 * wheelBase * Mathf::Sin(alpha) / distance) * Mathf::Rad2Deg;
        float range = Mathf::Max(bike->currentSteerAngle, 1.0f) / bike->sensitivityFactor;
        return Mathf::Clamp(steerGain * wheel / range, -1.0f, 1.0f);
    }
};

}  // namespace bike_test
