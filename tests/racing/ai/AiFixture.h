#pragma once

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/ai/OpponentControl.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/BikeData.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <gtest/gtest.h>

#include <functional>

namespace ai_test {

// A flat road along +Z and one opponent bike on it, facing +Z, driven by OpponentControl
// towards a look-ahead point the test places (as a ProgressTracker would).
class AiTest : public ::testing::Test {
protected:
    platform::testing::Sandbox sandbox;
    Tarvik::Motorbike_Controller* bike = nullptr;
    Tarvik::OpponentControl* ai = nullptr;
    Tarvik::Statistics* stats = nullptr;
    Transform* lookAhead = nullptr;

    AiTest() { Resources::setRoot(REDLINE_ASSETS_DIR); }

    static void Road() {
        auto* mesh = GameObject::Create("Road")->AddComponent<MeshCollider>();
        mesh->SetMesh({{-50, 0, -500}, {50, 0, -500}, {50, 0, 2000}, {-50, 0, 2000}}, {0, 2, 1, 0, 3, 2});
        mesh->setMaterial(PhysicMaterial::Get("OnRoad"));
    }

    // A bike at the origin; `controllable` off keeps it standing while the driver decides.
    void MakeOpponent(bool controllable = false, const Vector3& at = {0, 0.05f, 0}) {
        Road();
        GameObject* root = Tarvik::BikeTemplates::Build("TestBike", Tarvik::BikeData{}, false);
        root->transform()->setPosition(at);
        bike = root->GetComponent<Tarvik::Motorbike_Controller>();
        bike->controllable = controllable;
        stats = root->AddComponent<Tarvik::Statistics>();
        ai = Tarvik::OpponentControl::AddTo(*root);
        lookAhead = GameObject::Create("pt")->transform();
        PlaceLookAhead(0);
        stats->target = lookAhead;
    }

    // The look-ahead point 20 m ahead, its route turned `bendDegrees` from the bike's heading.
    void PlaceLookAhead(float bendDegrees, float sideways = 0) {
        lookAhead->setPosition(bike->transform()->position() + Vector3{sideways, 0, 20});
        lookAhead->setRotation(Quaternion::Euler(0, bendDegrees, 0));
    }

    // Another racer: a body-sized box whose root carries a racer's record.
    static GameObject* OtherRacer(const Vector3& at, const std::string& name = "Other") {
        GameObject* racer = GameObject::Create(name);
        racer->transform()->setPosition(at);
        auto* box = racer->AddComponent<BoxCollider>();
        box->setCenter({0, 0.88f, 0});
        box->setSize({0.42f, 0.5f, 1.5f});
        racer->AddComponent<Tarvik::Statistics>();
        return racer;
    }

    // A race that has started, for the stuck handling.
    static Tarvik::RaceManager* StartedRace() {
        auto* race = GameObject::Create("RaceManager")->AddComponent<Tarvik::RaceManager>();
        race->raceStarted = true;
        return race;
    }

    static void Steps(int steps) {
        for (int i = 0; i < steps; ++i) PlayerLoop::Frame(0.02);
    }
    static void Seconds(float seconds) { Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
};

}  // namespace ai_test
