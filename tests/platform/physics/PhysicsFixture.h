#pragma once

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A fresh world with helpers to build a flat road and boxes, stepped one fixed step at a time.
class PhysicsTest : public ::testing::Test {
protected:
    platform::testing::Sandbox sandbox;

    // Runs `steps` fixed steps of 0.02 s (one frame each).
    void Steps(int steps) {
        for (int i = 0; i < steps; ++i) PlayerLoop::Frame(0.02);
    }

    // Steps `steps` times and returns every body's position and rotation after each step,
    // seven values a body: what a run with a shortcut must match bit for bit.
    std::vector<float> PosesOverSteps(const std::vector<Rigidbody*>& bodies, int steps) {
        std::vector<float> poses;
        for (int step = 0; step < steps; ++step) {
            Steps(1);
            for (Rigidbody* body : bodies) {
                Vector3 p = body->transform()->position();
                Quaternion q = body->transform()->rotation();
                poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        }
        return poses;
    }

    // A flat square road of two triangles at height `y`, `half` metres each way.
    static MeshCollider* MakeRoad(float y = 0, float half = 50, const std::string& name = "Road") {
        GameObject* road = GameObject::Create(name);
        auto* mesh = road->AddComponent<MeshCollider>();
        mesh->SetMesh({{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}}, {0, 2, 1, 0, 3, 2});
        return mesh;
    }

    // A box body of `size` at `position`.
    static Rigidbody* MakeBox(const Vector3& position, float mass = 1, const Vector3& size = Vector3::one(),
                              const std::string& name = "Box") {
        GameObject* box = GameObject::Create(name);
        box->transform()->setPosition(position);
        box->AddComponent<BoxCollider>()->setSize(size);
        auto* body = box->AddComponent<Rigidbody>();
        body->setMass(mass);
        return body;
    }
};
