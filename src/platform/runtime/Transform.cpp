#include "platform/runtime/Transform.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
float SafeDivide(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; }
// The inverse of a unit rotation.
Quaternion Conjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
// How far from 1 a rotation's squared length may be and still count as unit: a few float
// roundings, far below anything visible.
constexpr float kUnitTolerance = 1e-6f;

using Lanes = float __attribute__((vector_size(16)));
// Vector3::Cross lane by lane, each lane's products taken and subtracted in the same order.
Lanes Cross(Lanes a, Lanes b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}
// The first three lanes added as Vector3::Dot adds its products.
float Sum(Lanes v) { return v[0] + v[1] + v[2]; }
}  // namespace

bool Transform::Unturned() const {
    // Bits, not values: -0 would turn the axes' zeros negative.
    static constexpr Quaternion kIdentity = Quaternion::identity();
    static constexpr Vector3 kOne = Vector3::one();
    return std::memcmp(&localRotation_, &kIdentity, sizeof kIdentity) == 0 &&
           std::memcmp(&localScale_, &kOne, sizeof kOne) == 0;
}

const Transform::Pose& Transform::RefreshWorld() const {
    // Most checks find the cache good: the rebuild stays out of line so that they do not
    // pay for its registers.
    auto rebuild = [this](const Pose* p) __attribute__((noinline)) {
        world_ = p && Unturned() ? Offset(*p, localPosition_) : Compose(p);
        parentPoseStamp_ = p ? parent_->poseStamp_ : 0;
        poseStamp_ = ++lastStamp_;
        dirty_ = false;
    };
    // The parent first: its check may rebuild it under a new stamp.
    const Pose* p = parent_ ? &parent_->world() : nullptr;
    if (dirty_ || (p && parent_->poseStamp_ != parentPoseStamp_)) rebuild(p);
    poseCheckedAt_ = poseEpoch_;
    return world_;
}

Transform::Pose Transform::Compose(const Pose* p) const {
    // The local rotation's matrix columns straight from the quaternion: cheaper than turning
    // three axes one by one.
    Vector3 x = AxisX(localRotation_) * localScale_.x;
    Vector3 y = AxisY(localRotation_) * localScale_.y;
    Vector3 z = AxisZ(localRotation_) * localScale_.z;
    if (!p) return {ToLanes(x), ToLanes(y), ToLanes(z), ToLanes(localPosition_)};
    return {Apply(*p, x), Apply(*p, y), Apply(*p, z), Apply(*p, localPosition_) + p->origin};
}

// Compose for unit local axes, rounded term by term as it rounds them: a factor of 1 is exact,
// and the parent's columns times 0 keep the signs of its zeros (and its infinities' NaNs).
Transform::Pose Transform::Offset(const Pose& p, const Vector3& position) {
    Lanes zx = p.x * 0.0f, zy = p.y * 0.0f, zz = p.z * 0.0f;
    return {p.x + zy + zz, zx + p.y + zz, zx + zy + p.z, Apply(p, position) + p.origin};
}

const Quaternion& Transform::RefreshRotation() const {
    // Only below a root: a root's world rotation is its local one.
    const Quaternion& p = parent_->worldRotation();
    if (parent_->rotationStamp_ != parentRotationStamp_) rotationDirty_ = true;
    if (rotationDirty_) {
        worldRotation_ = p * localRotation_;
        parentRotationStamp_ = parent_->rotationStamp_;
        rotationStamp_ = ++lastStamp_;
        rotationDirty_ = false;
    }
    rotationCheckedAt_ = rotationEpoch_;
    return worldRotation_;
}

void Transform::Touch(bool rotated) {
    dirty_ = true;
    ++poseEpoch_;
    if (!rotated) return;
    rotationDirty_ = true;
    ++rotationEpoch_;
    if (!parent_) rotationStamp_ = ++lastStamp_;
}

float Transform::eulerAngleY() const {
    const Quaternion& rotation = worldRotation();  // first: a rebuild takes a new stamp
    if (headingStamp_ != rotationStamp_) {
        heading_ = rotation.eulerAngleY();
        headingStamp_ = rotationStamp_;
    }
    return heading_;
}

Vector3 Transform::lossyScale() const {
    const Pose& p = world();
    const Quaternion& r = worldRotation();
    return {Vector3::Dot(ToVector(p.x), AxisX(r)), Vector3::Dot(ToVector(p.y), AxisY(r)),
            Vector3::Dot(ToVector(p.z), AxisZ(r))};
}

// Below a parent, the parent's pose is looked up out of line: a root's move (the commonest)
// then saves no registers for it.
void Transform::setPosition(const Vector3& value) {
    if (!parent_) return setLocalPosition(value);
    [this](const Vector3& v) __attribute__((noinline)) { setLocalPosition(parent_->InverseTransformPoint(v)); }(value);
}

void Transform::setRotation(const Quaternion& value) {
    if (!parent_) return setLocalRotation(value);
    [this](const Quaternion& v) __attribute__((noinline)) {
        setLocalRotation(Conjugate(parent_->worldRotation()) * v);
    }(value);
}

void Transform::setLocalPosition(const Vector3& value) {
    localPosition_ = value;
    Touch(false);
}

void Transform::setLocalRotation(const Quaternion& value) {
    // Most rotations handed in are unit already (Euler, products of unit ones, the physics'
    // own); normalising those again would only round them differently.
    float norm = Quaternion::Dot(value, value);
    localRotation_ = std::fabs(norm - 1) < kUnitTolerance ? value : value.normalized();
    Touch(true);
}

void Transform::setLocalScale(const Vector3& value) {
    localScale_ = value;
    Touch(false);
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    const Pose& p = world();
    return ToVector(Apply(p, point) + p.origin);
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return ToVector(Apply(world(), vector));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // Rows of the inverse basis are the cross products of its columns over the determinant.
    const Pose& p = world();
    const Lanes yz = Cross(p.y, p.z), zx = Cross(p.z, p.x), xy = Cross(p.x, p.y);
    const float det = Sum(p.x * yz);
    if (!(std::fabs(det) > 1e-12f)) return Vector3::zero();  // SafeDivide's answer, all three
    const Lanes d = ToLanes(point) - p.origin;
    return {Sum(yz * d) / det, Sum(zx * d) / det, Sum(xy * d) / det};
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Conjugate(worldRotation()) * direction;
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * worldRotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 direction = worldPosition - position();
    if (direction.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform '{}': child index {} is out of range (it has {})", name(), index,
                        childCount());
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part(path.data() + start, (slash == std::string::npos ? path.size() : slash) - start);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->gameObject()->name == part) { next = child; break; }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    auto& siblings = parent_ ? parent_->children_ : World::roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : World::roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto& siblings = parent_ ? parent_->children_ : World::roots();
    SetSiblingIndex(static_cast<int>(siblings.size()));
}

void Transform::Detach() {
    auto& siblings = parent_ ? parent_->children_ : World::roots();
    std::erase(siblings, this);
    parent_ = nullptr;
}

void Transform::AttachTo(Transform* parent, int index) {
    auto& siblings = parent ? parent->children_ : World::roots();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    parent_ = parent;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (gameObject()->destroyed() || (parent && parent->gameObject()->destroyed())) {
        Debug::LogError("Transform '{}': cannot move to or from a destroyed object", name());
        return;
    }
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Transform '{}': cannot move under '{}', which is inside it", name(), parent->name());
        return;
    }
    Vector3 position = this->position(), scale = lossyScale();
    Quaternion rotation = this->rotation();
    int scene = root()->gameObject()->sceneHandle_;
    Detach();
    AttachTo(parent, parent ? parent->childCount() : static_cast<int>(World::roots().size()));
    if (!parent) gameObject()->sceneHandle_ = scene;
    Touch(true);
    if (worldPositionStays) {
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        localScale_ = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                       SafeDivide(scale.z, parentScale.z)};
        setRotation(rotation);
        setPosition(position);
    }
    Lifecycle::RefreshActivation(gameObject());
}
