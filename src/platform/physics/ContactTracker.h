#pragma once

#include "platform/physics/Collision.h"

#include <LinearMath/btVector3.h>

#include <cstddef>
#include <vector>

class Collider;
class CollisionDispatcher;

/// Turns Bullet's contact manifolds into the components' events: reads the touching pairs
/// after each step, compares them with the step before and queues collision enters and
/// trigger enter / stay / exit, which Dispatch then delivers. Buffers are reused, so a
/// steady race allocates nothing here.
class ContactTracker {
public:
    /// Points closer than this count as touching (m), so a resting contact stays one.
    static constexpr float kContactOffset = 0.01f;

    /// Reads the pairs touching after a step and queues their events.
    void Collect(const CollisionDispatcher& dispatcher);
    /// Delivers the queued events (a collider gone meanwhile is skipped).
    void Dispatch();
    /// Forgets a collider that leaves; with `notify`, its overlaps end now with
    /// OnTriggerExit on the other side.
    void Forget(Collider* collider, bool notify);
    /// Forgets everything without calling anyone.
    void Clear();

private:
    struct Point {
        Collider* a;
        Collider* b;
        int order;
        btVector3 point;
        btVector3 normal;  // from b towards a
        float separation;
        bool trigger;
    };
    struct Pair {
        Collider* a;
        Collider* b;
        bool trigger;
        size_t first, count;  // its points in points_
    };
    enum class Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };
    struct Event {
        Kind kind;
        Collider* a;
        Collider* b;
        size_t first, count;
    };

    void AddPoints(const CollisionDispatcher& dispatcher);
    void AddPoint(Collider* a, Collider* b, const btVector3& at, const btVector3& normal, float separation,
                  bool trigger, int order);
    void GroupPairs();
    void Compare();
    void DeliverTrigger(Kind kind, Collider& receiver, Collider& other);
    void FillCollision(Collider& receiver, Collider& other, const Event& event, float sign);

    std::vector<Point> points_;
    std::vector<Pair> current_, previous_;
    std::vector<Event> events_;
    std::vector<Collider*> leaving_;
    Collision collision_;
};
