#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Space { World, Self };

/// Position, rotation and scale of an object, and its place in the hierarchy. The world
/// pose is cached and recomputed only after this transform or a parent changed; the world
/// rotation has a cache of its own, which moving or scaling leaves valid. A change costs the
/// same however many children there are: readers find out when they next look.
class Transform : public Component {
public:
    Transform() = default;

    /// The parent transform; null at a root.
    Transform* parent() const { return parent_; }
    /// Moves under `parent` (null: to a root), last among its children. With
    /// `worldPositionStays` the world pose is kept, else the local one. A parent inside this
    /// transform's own subtree is refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// The topmost parent (itself at a root).
    Transform* root() const;
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child `index` in order; null (logged) when out of range.
    Transform* GetChild(int index) const;
    /// A child by name, or a path of names ("Panel/Button") below this; inactive ones too.
    Transform* Find(const std::string& path) const;
    /// Index among the parent's children (or among the roots of the world).
    int GetSiblingIndex() const;
    /// Moves to `index` among the parent's children (clamped).
    void SetSiblingIndex(int index);
    /// Moves to the front of its siblings.
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Moves to the back of its siblings.
    void SetAsLastSibling();
    /// True when `other` is this transform or one of its parents.
    bool IsChildOf(const Transform* other) const;
    /// A number that changes whenever the world pose may have changed (this transform's or a
    /// parent's values set, or a new parent); while it stays the same, so does the pose.
    std::uint64_t poseStamp() const { return world(), poseStamp_; }

    /// World position in metres.
    Vector3 position() const { return parent_ ? ToVector(world().origin) : localPosition_; }
    /// Moves to a world position in metres.
    void setPosition(const Vector3& value);
    /// World rotation.
    Quaternion rotation() const { return worldRotation(); }
    /// Turns to a world rotation.
    void setRotation(const Quaternion& value);
    /// Position relative to the parent, in the parent's space.
    Vector3 localPosition() const { return localPosition_; }
    /// Moves to a position in the parent's space.
    void setLocalPosition(const Vector3& value);
    /// Rotation relative to the parent.
    Quaternion localRotation() const { return localRotation_; }
    /// Sets the rotation relative to the parent (normalised).
    void setLocalRotation(const Quaternion& value);
    /// Scale relative to the parent, per axis.
    Vector3 localScale() const { return localScale_; }
    /// Sets the scale relative to the parent.
    void setLocalScale(const Vector3& value);
    /// World scale, per axis (exact without skew).
    Vector3 lossyScale() const;
    /// World rotation as Euler degrees, each 0..360.
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    /// eulerAngles().y alone: the world heading in degrees, 0..360 (kept until it turns).
    float eulerAngleY() const;
    /// Turns to world Euler degrees.
    void setEulerAngles(const Vector3& degrees) { setRotation(Quaternion::Euler(degrees)); }
    /// Local rotation as Euler degrees, each 0..360.
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    /// localEulerAngles().y alone, degrees 0..360.
    float localEulerAngleY() const { return localRotation_.eulerAngleY(); }
    /// localEulerAngles().z alone (roll), degrees 0..360.
    float localEulerAngleZ() const { return localRotation_.eulerAngleZ(); }
    /// Sets the local rotation from Euler degrees.
    void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(Quaternion::Euler(degrees)); }
    /// World +Z of this transform (unit).
    Vector3 forward() const { return AxisZ(worldRotation()); }
    /// World +X of this transform (unit).
    Vector3 right() const { return AxisX(worldRotation()); }
    /// World +Y of this transform (unit).
    Vector3 up() const { return AxisY(worldRotation()); }

    /// A local point to world space (position, rotation and scale).
    Vector3 TransformPoint(const Vector3& point) const;
    /// A world point to local space.
    Vector3 InverseTransformPoint(const Vector3& point) const;
    /// A local direction to world space (rotation only).
    Vector3 TransformDirection(const Vector3& direction) const { return worldRotation() * direction; }
    /// A world direction to local space (rotation only).
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    /// A local vector to world space (rotation and scale).
    Vector3 TransformVector(const Vector3& vector) const;

    /// Moves by `translation` metres along this transform's axes (Self) or the world's.
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    /// Rotates by Euler degrees about this transform's axes (Self) or the world's.
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    /// Rotates `angle` degrees about `axis`, in this transform's space (Self) or the world's.
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    /// Turns +Z towards a world point, +Y towards `worldUp`.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    /// Turns +Z towards another transform's position.
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

private:
    friend class World;
    friend class GameObject;
    friend class Lifecycle;

    // World basis columns (scaled axes) and origin, so TransformPoint is a few multiplies;
    // each held as four float lanes (the fourth unread) so a column is worked on at once,
    // rounding lane by lane as the lone floats would.
    using Lanes = float __attribute__((vector_size(16)));
    struct Pose {
        Lanes x, y, z, origin;
    };
    // A root's cache is good unless it changed itself. Below a root, a cache is known good
    // while no transform anywhere changed since it was last checked; otherwise the check
    // walks up the parents, comparing the stamps it was built from.
    const Pose& world() const {
        bool good = parent_ ? poseCheckedAt_ == poseEpoch_ : !dirty_;
        return good ? world_ : RefreshWorld();
    }
    const Quaternion& worldRotation() const {
        if (!parent_) return localRotation_;
        return rotationCheckedAt_ == rotationEpoch_ ? worldRotation_ : RefreshRotation();
    }
    const Pose& RefreshWorld() const;
    // The world pose from the parent's (null at a root), and the same for a child whose own
    // rotation and scale are exactly none, at a third of the cost (most parts of a model).
    Pose Compose(const Pose* parent) const;
    static Pose Offset(const Pose& parent, const Vector3& position);
    static constexpr Lanes ToLanes(const Vector3& v) { return Lanes{v.x, v.y, v.z, 0}; }
    static constexpr Vector3 ToVector(const Lanes& v) { return {v[0], v[1], v[2]}; }
    // x * v.x + y * v.y + z * v.z, summed left to right as Vector3's operators do.
    static Lanes Apply(const Pose& p, const Vector3& v) { return p.x * v.x + p.y * v.y + p.z * v.z; }
    bool Unturned() const;
    const Quaternion& RefreshRotation() const;
    // Columns of the rotation matrix of a unit quaternion: the turned +X, +Y and +Z.
    static constexpr Vector3 AxisX(const Quaternion& q) {
        return {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y)};
    }
    static constexpr Vector3 AxisY(const Quaternion& q) {
        return {2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x)};
    }
    static constexpr Vector3 AxisZ(const Quaternion& q) {
        return {2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)};
    }
    // Records a change of this transform's own values; `rotated` when its rotation changed.
    void Touch(bool rotated);
    void Detach();
    void AttachTo(Transform* parent, int index);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable Pose world_;
    mutable Quaternion worldRotation_;
    // Own values changed since the cache was built (or the parent did).
    mutable bool dirty_ = true;
    mutable bool rotationDirty_ = true;
    // Each rebuild takes a fresh stamp (a root's rotation each change, as it has no cache);
    // a child keeps the stamp of the parent cache it used.
    mutable std::uint64_t poseStamp_ = 0, parentPoseStamp_ = 0;
    mutable std::uint64_t rotationStamp_ = 0, parentRotationStamp_ = 0;
    mutable std::uint64_t poseCheckedAt_ = kNeverChecked, rotationCheckedAt_ = kNeverChecked;
    // Headings are read several times a step, often of a rotation that has not changed.
    mutable std::uint64_t headingStamp_ = kNeverChecked;
    mutable float heading_ = 0;

    static constexpr std::uint64_t kNeverChecked = ~std::uint64_t{0};
    // Bumped by every change of any transform (rotation: of any rotation or parent).
    static inline std::uint64_t poseEpoch_ = 0, rotationEpoch_ = 0;
    static inline std::uint64_t lastStamp_ = 0;
};
