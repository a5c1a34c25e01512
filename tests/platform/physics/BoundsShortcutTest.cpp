#include "platform/physics/CollisionDispatcher.h"
#include "platform/physics/DynamicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), sizeof(float)) == 0 && std::memcmp(&a.y(), &b.y(), sizeof(float)) == 0 &&
           std::memcmp(&a.z(), &b.z(), sizeof(float)) == 0;
}

struct Frame {
    btVector3 at;
    btScalar yaw, pitch, roll;
};

// Unturned, flipped, far out, tiny and huge, near a pole: where a shortcut's rounding would show.
const Frame kFrames[] = {
    {{0, 0, 0}, 0, 0, 0},
    {{-0.0f, 1, -0.0f}, 3.14159265f, 0, 0},
    {{1234.5f, -17.25f, -9876.125f}, 0.7f, -0.3f, 1.9f},
    {{1e-30f, 1e5f, -1e5f}, -2.2f, 1.5707963f, 0.01f},
    {{5, 0.6f, -3}, 1e-7f, -1e-7f, 0},
    {{-300, 12, 450}, 2.9f, 0.4f, -3.1f},
};
}  // namespace

// A compound child's bounds, worked out without Bullet's virtual calls, are Bullet's to the bit:
// its compound algorithm makes and drops child algorithms on comparing them.
TEST(BoundsShortcutTest, ChildBoundsAreBulletsBits) {
    btBoxShape box(btVector3(0.21f, 0.25f, 0.7f));
    btBoxShape thin(btVector3(3, 0.01f, 2));
    thin.setMargin(0.2f);  // wider than the box is thin: Bullet keeps the half extents at least the margin
    btSphereShape ball(0.3f);
    btCompoundShape compound(false);
    compound.addChildShape(btTransform(btQuaternion(0.1f, 0.2f, 0.3f), btVector3(0, 0.88f, 0)), &box);
    compound.addChildShape(btTransform(btQuaternion(-1.2f, 0, 2.5f), btVector3(-0.5f, -0.0f, 1e-3f)), &thin);
    compound.addChildShape(btTransform::getIdentity(), &ball);
    for (const Frame& f : kFrames) {
        const btTransform frame(btQuaternion(f.yaw, f.pitch, f.roll), f.at);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            btVector3 low, high, bulletLow, bulletHigh;
            CollisionDispatcher::ChildBounds(compound, i, frame, low, high);
            compound.getChildShape(i)->getAabb(frame * compound.getChildTransform(i), bulletLow, bulletHigh);
            EXPECT_TRUE(SameBits(low, bulletLow) && SameBits(high, bulletHigh)) << "child " << i << " at " << f.at.x();
        }
    }
}

// A body's compound bounds, worked out without Bullet's virtual calls, are Bullet's to the bit:
// the broadphase pairs and the pair cache's order follow from them.
TEST(BoundsShortcutTest, CompoundBoundsAreBulletsBits) {
    btBoxShape box(btVector3(0.21f, 0.25f, 0.7f));
    btSphereShape ball(0.3f);
    btCompoundShape one(false), two(true), none(false);
    one.addChildShape(btTransform(btQuaternion(0, 0, 0), btVector3(0, 0.88f, -0.1f)), &box);
    two.addChildShape(btTransform(btQuaternion(0.4f, -0.2f, 0.9f), btVector3(0.3f, 0.1f, 0.2f)), &box);
    two.addChildShape(btTransform(btQuaternion(0, 0, 0), btVector3(-1, 2, 0.5f)), &ball);
    two.setMargin(0.07f);
    for (const btCompoundShape* compound : {&one, &two, &none}) {
        for (const Frame& f : kFrames) {
            const btTransform frame(btQuaternion(f.yaw, f.pitch, f.roll), f.at);
            btVector3 low, high, bulletLow, bulletHigh;
            DynamicsWorld::CompoundBounds(*compound, frame, low, high);
            compound->getAabb(frame, bulletLow, bulletHigh);
            EXPECT_TRUE(SameBits(low, bulletLow) && SameBits(high, bulletHigh))
                << compound->getNumChildShapes() << " children at " << f.at.x();
        }
    }
}
