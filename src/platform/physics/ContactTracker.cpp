/*
 * Each step's contacts are flattened into one sorted list of points, grouped into collider pairs
 * and merged against the previous step's pairs, which yields the events. Collect does all of this
 * and only queues. Dispatch later calls the components, so handlers never run while the pair lists
 * are being built. Queued collision events refer to ranges of points_, so they must be dispatched
 * before the next Collect refills it. Forget may be called from inside a handler, so it blanks
 * queued events in place instead of erasing them.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionDispatcher.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <tuple>

namespace {
// Instance ids, not addresses, order the pairs: the same race gives the same event order.
bool Before(const Collider* a1, const Collider* b1, const Collider* a2, const Collider* b2) {
    // Tuples compare the first id, then the second: (3, 9) comes before (4, 1). Sorting and
    // merging both rely on this one order.
    auto key1 = std::make_tuple(a1->GetInstanceID(), b1->GetInstanceID());
    auto key2 = std::make_tuple(a2->GetInstanceID(), b2->GetInstanceID());
    return key1 < key2;
}

template <typename Call>
void ForEachReceiver(Collider& collider, Call call) {
    GameObject* own = collider.gameObject();
    Rigidbody* body = collider.attachedRigidbody();
    GameObject* bodyObject = body ? body->gameObject() : nullptr;
    // When the body sits on the collider's own object the second entry is null, so no component is
    // called twice.
    for (GameObject* object : {own, bodyObject == own ? nullptr : bodyObject}) {
        if (!object || !object->activeInHierarchy()) continue;
        const auto& components = object->components();
        // By index: a handler may add components.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (!c->destroyed() && c->isActiveAndEnabled()) call(*c);
        }
    }
}

// A collider without a body counts as at rest.
Vector3 VelocityOf(const Collider& collider) {
    Rigidbody* body = collider.attachedRigidbody();
    return body ? body->preStepVelocity() : Vector3::zero();
}
}  // namespace

void ContactTracker::Collect(const CollisionDispatcher& dispatcher) {
    AddPoints(dispatcher);
    GroupPairs();
    Compare();
    previous_.swap(current_);
}

void ContactTracker::AddPoints(const CollisionDispatcher& dispatcher) {
    points_.clear();
    int order = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) continue;  // most: children near nothing
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (dispatcher.AnswersTrigger(*o0, *o1)) continue;  // its overlaps come below
        // One side without contact response is enough to make the whole manifold a trigger
        // overlap.
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& p = manifold->getContactPoint(j);
            // A gap of 0.005 m still counts between solid colliders, but a trigger needs a
            // distance of zero or less.
            if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            AddPoint(PhysicsWorld::ColliderOf(o0, p.m_index0), PhysicsWorld::ColliderOf(o1, p.m_index1), at,
                     p.m_normalWorldOnB, p.getDistance(), trigger, order++);
        }
    }
    // A trigger's overlap carries no points: only that the two touch counts.
    for (const CollisionDispatcher::TriggerTouch& touch : dispatcher.triggerTouches())
        AddPoint(PhysicsWorld::ColliderOf(touch.body, touch.child), PhysicsWorld::ColliderOf(touch.trigger, -1),
                 btVector3(0, 0, 0), btVector3(0, 0, 0), 0, true, order++);
    // Sorting puts a pair's points next to each other, even from separate manifolds, and gives the
    // pairs the order Compare needs. std::sort is not stable, so `order` keeps the points of one
    // pair in the order they were read.
    std::sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) {
        if (x.a != y.a || x.b != y.b) return Before(x.a, x.b, y.a, y.b);
        return x.order < y.order;
    });
}

void ContactTracker::AddPoint(Collider* a, Collider* b, const btVector3& at, const btVector3& normal,
                              float separation, bool trigger, int order) {
    if (!a || !b || a == b) return;
    btVector3 towardsA = normal;
    // The lower id becomes `a`, so two colliders form the same pair whichever one Bullet lists
    // first. With ids 9 and 4 the sides swap, and the normal flips to keep pointing towards `a`.
    if (Before(b, a, a, b)) {
        std::swap(a, b);
        towardsA = -towardsA;
    }
    points_.push_back({a, b, order, at, towardsA, separation, trigger});
}

void ContactTracker::GroupPairs() {
    current_.clear();
    for (size_t i = 0; i < points_.size(); ++i) {
        const Point& p = points_[i];
        // Comparing with the last pair suffices because the points are sorted. Points of pairs P,
        // P, Q give P first 0, count 2 and Q first 2, count 1.
        if (!current_.empty() && current_.back().a == p.a && current_.back().b == p.b) {
            ++current_.back().count;
            continue;
        }
        current_.push_back({p.a, p.b, p.trigger, i, 1});
    }
}

// Merges two sorted lists. With current (1,2), (3,4) and previous (1,2), (2,5), the shared pair
// comes first, then (2,5) has ended, then (3,4) is new. Solid pairs queue nothing when they
// persist or end.
void ContactTracker::Compare() {
    size_t i = 0, j = 0;
    while (i < current_.size() || j < previous_.size()) {
        bool takeNew = j == previous_.size() ||
                       (i < current_.size() && Before(current_[i].a, current_[i].b, previous_[j].a, previous_[j].b));
        bool takeOld = i == current_.size() ||
                       (j < previous_.size() && Before(previous_[j].a, previous_[j].b, current_[i].a, current_[i].b));
        if (takeNew) {
            const Pair& p = current_[i++];
            events_.push_back({p.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, p.a, p.b, p.first, p.count});
        } else if (takeOld) {
            const Pair& p = previous_[j++];
            if (p.trigger) events_.push_back({Kind::TriggerExit, p.a, p.b, 0, 0});
        } else {
            const Pair& p = current_[i++];
            ++j;
            if (p.trigger) events_.push_back({Kind::TriggerStay, p.a, p.b, 0, 0});
        }
    }
}

void ContactTracker::Dispatch() {
    // By index, and skipping cleared entries: handlers may disable colliders meanwhile.
    for (size_t i = 0; i < events_.size(); ++i) {
        // A copy, since a handler that reaches Forget can null the queued entry while this one is
        // in use; the live entry is checked again before the second side is called.
        Event event = events_[i];
        if (!event.a || !event.b) continue;
        if (event.kind == Kind::CollisionEnter) {
            FillCollision(*event.a, *event.b, event, 1.0f);
            ForEachReceiver(*event.a, [this](Component& c) { c.OnCollisionEnter(collision_); });
        } else {
            DeliverTrigger(event.kind, *event.a, *event.b);
        }
        if (!events_[i].a) continue;  // the first side's handler took a collider away
        if (event.kind == Kind::CollisionEnter) {
            // Stored normals point towards `a`, so they are negated for `b`. The shared collision_
            // is refilled because the other side and the relative velocity change too.
            FillCollision(*event.b, *event.a, event, -1.0f);
            ForEachReceiver(*event.b, [this](Component& c) { c.OnCollisionEnter(collision_); });
        } else {
            DeliverTrigger(event.kind, *event.b, *event.a);
        }
    }
    events_.clear();
}

void ContactTracker::FillCollision(Collider& receiver, Collider& other, const Event& event, float sign) {
    collision_.collider = &other;
    collision_.rigidbody = other.attachedRigidbody();
    collision_.gameObject = other.gameObject();
    collision_.relativeVelocity = VelocityOf(other) - VelocityOf(receiver);
    collision_.contacts.clear();
    for (size_t k = event.first; k < event.first + event.count; ++k) {
        const Point& p = points_[k];
        collision_.contacts.push_back({FromBullet(p.point), FromBullet(p.normal * sign), p.separation});
    }
}

// Takes trigger kinds only: whatever is neither enter nor stay is delivered as an exit.
void ContactTracker::DeliverTrigger(Kind kind, Collider& receiver, Collider& other) {
    ForEachReceiver(receiver, [kind, &other](Component& c) {
        if (kind == Kind::TriggerEnter) c.OnTriggerEnter(other);
        else if (kind == Kind::TriggerStay) c.OnTriggerStay(other);
        else c.OnTriggerExit(other);
    });
}

void ContactTracker::Forget(Collider* collider, bool notify) {
    for (Event& event : events_)
        if (event.a == collider || event.b == collider) event.a = event.b = nullptr;
    leaving_.clear();
    auto gone = [&](const Pair& p) {
        if (p.a != collider && p.b != collider) return false;
        if (p.trigger) leaving_.push_back(p.a == collider ? p.b : p.a);
        return true;
    };
    // remove_if keeps the remaining pairs in order, as the next Compare requires. The pairs are
    // gone before any exit handler runs, so a nested Forget of the same collider cannot report
    // them twice.
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), gone), previous_.end());
    if (!notify) return;
    // A copy: an exit handler may disable more colliders, which reuses leaving_.
    std::vector<Collider*> others = leaving_;
    for (Collider* other : others) DeliverTrigger(Kind::TriggerExit, *other, *collider);
}

// With previous_ empty, the next Collect reports every pair still touching as an enter.
void ContactTracker::Clear() {
    points_.clear();
    current_.clear();
    previous_.clear();
    events_.clear();
}
