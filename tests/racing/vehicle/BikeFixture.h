#pragma once

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/vehicle/BikeData.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/SurfaceManager.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace bike_test {

// Writes the inputs every frame, as a rider's controls would.
class TestDriver : public Component {
public:
    Tarvik::Motorbike_Controller* bike = nullptr;
    float motor = 0, brake = 0, steer = 0;
    bool nitro = false;
    std::function<void(TestDriver&)> steering;  // optional: recomputes the inputs each frame

    void Update() override {
        if (steering) steering(*this);
        bike->motorInput = motor;
        bike->brakeInput = brake;
        bike->setSteerInput(steer);
        bike->usingNitro = nitro;
    }
};

// A flat test road along +Z ("OnRoad"), grass on both sides ("OffRoad"), the scene's surface
// table, and a bike with the design's default numbers standing on the road.
class BikeTest : public ::testing::Test {
protected:
    platform::testing::Sandbox sandbox;
    Tarvik::Motorbike_Controller* bike = nullptr;
    TestDriver* driver = nullptr;

    BikeTest() { Resources::setRoot(REDLINE_ASSETS_DIR); }

    // One frame of exactly one fixed step.
    void Steps(int steps) {
        for (int i = 0; i < steps; ++i) PlayerLoop::Frame(0.02);
    }
    // Steps until `done` or `seconds` have passed; returns the seconds taken.
    float StepUntil(const std::function<bool()>& done, float seconds) {
        int steps = 0;
        while (!done() && steps * 0.02f < seconds) Steps(1), ++steps;
        return static_cast<float>(steps) * 0.02f;
    }

    static MeshCollider* Ground(const std::string& name, float x0, float x1, float z0, float z1,
                                const std::string& material) {
        auto* mesh = GameObject::Create(name)->AddComponent<MeshCollider>();
        mesh->SetMesh({{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}, {0, 2, 1, 0, 3, 2});
        mesh->setMaterial(PhysicMaterial::Get(material));
        return mesh;
    }

    // Road 40 m wide from x -20..20, grass beyond it to ±1000, 4 km long.
    void MakeTrack() {
        Ground("Road", -20, 20, -500, 4000, "OnRoad");
        Ground("GrassLeft", -1000, -20, -500, 4000, "OffRoad");
        Ground("GrassRight", 20, 1000, -500, 4000, "OffRoad");
        auto* surfaces = GameObject::Create("SurfaceManager")->AddComponent<Tarvik::SurfaceManager>();
        surfaces->physicMaterialSurface = {
            {"Road", Tarvik::SurfaceType::OnRoad, "OnRoad", nullptr, {"Sounds/Skid", 1.0f}, true, false},
            {"Grass", Tarvik::SurfaceType::OffRoad, "OffRoad", nullptr, {"Sounds/Grass", 1.0f}, false, true},
        };
    }

    Tarvik::Motorbike_Controller* MakeBike(const Vector3& position = {0, 0.05f, 0},
                                           const Tarvik::BikeData& data = {}) {
        GameObject* root = Tarvik::BikeTemplates::Build("TestBike", data, true);
        root->transform()->setPosition(position);
        bike = root->GetComponent<Tarvik::Motorbike_Controller>();
        bike->controllable = true;
        driver = root->AddComponent<TestDriver>();
        driver->bike = bike;
        return bike;
    }

    float SpeedMs() const { return bike->rigid->velocity().magnitude(); }
};

}  // namespace bike_test
