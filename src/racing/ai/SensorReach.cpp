#include "racing/ai/SensorReach.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"
#include "racing/progress/Statistics.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace Tarvik {

namespace {

// A point of the loop: within one the racers' colliders stay as they are, and every rider's
// sweep of a frame shares it.
struct Moment {
    int frame = -1;
    float fixedTime = 0;
    bool fixedStep = false;
    bool operator==(const Moment&) const = default;
    static Moment Now() { return {Time::frameCount(), Time::fixedTime(), Time::inFixedTimeStep()}; }
};

struct Racer {
    Transform* root;
    const GameObject* object;  // the root's
    int bodySlot;  // the body's index among the root's components; -1: no bound
    // Its bound as last worked out, good for the rest of that moment while the body keeps its
    // centre's bits: a body moved (a respawn) or stepped is worked out again. Racers' colliders
    // are not reshaped mid-frame; one that were would be seen from the next moment.
    std::uint64_t boundAt = 0;  // the moment's number; 0: never
    bool bounded = false;
    bool boxes = false;  // all its colliders are boxes on the root itself
    Vector3 centre;
    float radius = 0;  // m
};

// The racers as a walk of the roots found them. The walk is costly and the roots rarely
// change, so it is redone only when a root came, went or gained or lost a component.
struct Registry {
    std::vector<Transform*> roots;
    std::vector<const GameObject*> objects;  // the roots' objects
    std::vector<size_t> components;          // how many each had
    std::vector<Racer> racers;
    // The live objects, told apart by their count and newest id: see SameObjects.
    size_t objectCount = 0;
    std::uint64_t newestId = 0;
    Moment checkedAt{};  // when the roots were last found as listed
    std::uint64_t moment = 0;  // checkedAt's number, new with each moment and each rebuild
};

Registry& Racers() {
    static Registry registry;
    return registry;
}
const bool registered = StaticState::Register([] { Racers() = {}; });

std::uint64_t NewestId() {
    const auto& objects = World::objects();
    return objects.empty() ? 0 : objects.back()->GetInstanceID();
}

// Objects are listed in creation order and ids only grow, so while the newest one lives and
// the count holds, no object came or went: a root seen at the same address is the same root.
bool SameObjects(const Registry& registry) {
    return World::objects().size() == registry.objectCount && NewestId() == registry.newestId;
}

// Within the moment the roots were checked at, the objects' count and newest id tell the rest.
bool Current(Registry& registry, const Moment& now) {
    if (!SameObjects(registry)) return false;
    if (registry.checkedAt == now) return true;
    registry.checkedAt = now;
    ++registry.moment;
    if (World::roots() != registry.roots) return false;
    for (size_t i = 0; i < registry.objects.size(); ++i)
        if (registry.objects[i]->components().size() != registry.components[i]) return false;
    return true;
}

// A second body below the root would take colliders the root's body does not list.
int BodySlot(const GameObject& root) {
    if (root.GetComponentsInChildren<Rigidbody>(true).size() != 1) return -1;
    const auto& components = root.components();
    for (size_t i = 0; i < components.size(); ++i)
        if (typeid(*components[i]) == typeid(Rigidbody)) return static_cast<int>(i);
    return -1;
}

void Rebuild(Registry& registry, const Moment& now) {
    registry.roots = World::roots();
    registry.objects.clear();
    registry.components.clear();
    registry.racers.clear();
    registry.objectCount = World::objects().size();
    registry.newestId = NewestId();
    registry.checkedAt = now;
    ++registry.moment;
    for (Transform* root : World::roots()) {
        GameObject* object = root->gameObject();
        registry.objects.push_back(object);
        registry.components.push_back(object->components().size());
        if (object->GetComponent<Statistics>()) registry.racers.push_back({root, object, BodySlot(*object)});
    }
}

float LargestAxis(const Vector3& scale) {
    return Mathf::Max(std::abs(scale.x), Mathf::Max(std::abs(scale.y), std::abs(scale.z)));
}

// The shape's centre in its object's space (m, before scale) and the farthest its surface lies
// from there (m, at `scale`); false for a shape without a simple bound. A bike's box is asked
// every sweep: its exact type is tried first. `box` tells whether it is a box.
bool Extent(const Collider& collider, const Vector3& scale, Vector3& centre, float& extent, bool& isBox) {
    const BoxCollider* box = typeid(collider) == typeid(BoxCollider) ? static_cast<const BoxCollider*>(&collider)
                                                                     : dynamic_cast<const BoxCollider*>(&collider);
    isBox = box != nullptr;
    if (box) {
        centre = box->center();
        extent = 0.5f * Vector3::Scale(box->size(), scale).magnitude();
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        centre = sphere->center();
        extent = std::abs(sphere->radius()) * LargestAxis(scale);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        centre = capsule->center();
        extent = (0.5f * std::abs(capsule->height()) + std::abs(capsule->radius())) * LargestAxis(scale);
    } else {
        return false;
    }
    return std::isfinite(extent);
}

// How far the collider's surface reaches from the body's centre of mass (m).
bool Spread(const Collider& collider, const Transform& root, const Vector3& centerOfMass, float& spread, bool& isBox) {
    const Transform* at = collider.transform();
    // On the root the scale is its own and the rotation common to both ends.
    const bool onRoot = at == &root;
    Vector3 local;
    float extent;
    if (!Extent(collider, onRoot ? root.localScale() : at->lossyScale(), local, extent, isBox)) return false;
    // A box below the root may be turned since the physics last placed it: only the root's own
    // count for the tight margin.
    isBox = isBox && onRoot;
    const Vector3 offset = onRoot ? Vector3::Scale(local, root.localScale()) - centerOfMass
                                  : at->TransformPoint(local) - (root.position() + root.rotation() * centerOfMass);
    spread = offset.magnitude() + extent;
    return true;
}

// The racer's body, where its bound can be told; null otherwise.
const Rigidbody* BodyOf(const Racer& racer) {
    const auto& components = racer.object->components();
    if (racer.bodySlot < 0 || static_cast<size_t>(racer.bodySlot) >= components.size()) return nullptr;
    Component* slot = components[static_cast<size_t>(racer.bodySlot)].get();
    if (typeid(*slot) != typeid(Rigidbody)) return nullptr;
    const auto* body = static_cast<const Rigidbody*>(slot);
    // A body out of the world leaves its colliders standing alone.
    return body->isActiveAndEnabled() ? body : nullptr;
}

// A sphere round the racer's body at the pose the rays meet: Bullet's, which lags a transform
// moved since the step (a respawn). False when it has no such bound; `boxes` tells whether all
// its colliders are boxes on the root itself.
bool Bound(const Rigidbody& body, const Transform& root, float& radius, bool& boxes) {
    radius = 0;
    boxes = true;
    bool trigger = false;
    for (const Collider* collider : body.colliders()) {
        float spread;
        bool isBox = false;
        if (!Spread(*collider, root, body.centerOfMass(), spread, isBox)) return false;
        boxes = boxes && isBox;
        radius = Mathf::Max(radius, spread);
        trigger = trigger || collider->isTrigger();
    }
    // A body's trigger is placed before the step and left there: up to a step behind.
    if (trigger) {
        const float turn = body.angularVelocity().magnitude() * radius;
        radius += 2 * (body.velocity().magnitude() + turn) * Time::fixedDeltaTime();
    }
    return std::isfinite(radius);
}

bool SameBits(const Vector3& a, const Vector3& b) {
    using std::bit_cast;
    return bit_cast<std::uint32_t>(a.x) == bit_cast<std::uint32_t>(b.x) &&
           bit_cast<std::uint32_t>(a.y) == bit_cast<std::uint32_t>(b.y) &&
           bit_cast<std::uint32_t>(a.z) == bit_cast<std::uint32_t>(b.z);
}

// Racer's bound, kept from an earlier sweep of this moment while its body's centre holds.
bool Bounded(Racer& racer, const Rigidbody& body, std::uint64_t now) {
    const Vector3 centre = body.worldCenterOfMass();
    if (!(racer.boundAt == now && SameBits(racer.centre, centre))) {
        racer.boundAt = now;
        racer.centre = centre;
        racer.bounded = Bound(body, *racer.root, racer.radius, racer.boxes);
    }
    return racer.bounded;
}

}  // namespace

void SensorReach::Gather(const Transform& self, const Vector3& origin, float farthest) {
    near_.clear();
    anywhere_ = false;
    // Settled as the rays will find them: a collider added since may have joined a body.
    PhysicsWorld* world = PhysicsWorld::Existing();
    if (world) world->Refresh();
    // Bullet's own ray walk meets boxes loosely too: the tight margin needs the exact one.
    const bool exactBoxes = world && world->fastRays() && world->exactBoxRays();
    Registry& registry = Racers();
    const Moment now = Moment::Now();
    if (!Current(registry, now)) Rebuild(registry, now);
    const Transform* own = self.root();
    const float margin = Margin(farthest), boxMargin = BoxMargin(farthest);
    for (Racer& racer : registry.racers) {
        if (racer.root == own) continue;
        const Rigidbody* body = BodyOf(racer);
        if (!body || !Bounded(racer, *body, registry.moment)) {
            anywhere_ = true;
            continue;
        }
        const bool boxes = exactBoxes && racer.boxes;
        const float within = farthest + racer.radius + (boxes ? boxMargin : margin);
        if (!((racer.centre - origin).sqrMagnitude() > within * within))
            near_.push_back({racer.centre, racer.radius, boxes});
    }
}

bool SensorReach::MayReach(const Vector3& origin, const Vector3& direction, float reach) const {
    if (anywhere_) return true;
    const float margin = Margin(reach), boxMargin = BoxMargin(reach);
    for (const Near& racer : near_) {
        const Vector3 toRacer = racer.centre - origin;
        const float along = Mathf::Clamp(Vector3::Dot(toRacer, direction), 0.0f, Mathf::Max(reach, 0.0f));
        const float within = racer.radius + (racer.boxes ? boxMargin : margin);
        // Written so that a NaN anywhere casts the ray.
        if (!((toRacer - direction * along).sqrMagnitude() > within * within)) return true;
    }
    return false;
}

}  // namespace Tarvik
