#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"
#include "racing/race/RaceManager.h"

#include <gtest/gtest.h>

// A respawned racer rides through the others for a while; the physics reads a body's layer
// from the object with the Rigidbody, which is the racer's root.
TEST(ChangeLayer, MovesTheRacersBodyAndEveryPart) {
    platform::testing::Sandbox sandbox;
    GameObject* racer = GameObject::Create("Racer");
    racer->AddComponent<Rigidbody>();
    GameObject* wheel = GameObject::Create("Wheel", racer->transform());
    GameObject* rim = GameObject::Create("Rim", wheel->transform());

    Tarvik::RaceManager::ChangeLayer(racer->transform(), "IgnoreCollision");
    int ignore = LayerMask::NameToLayer("IgnoreCollision");
    for (GameObject* part : {racer, wheel, rim}) EXPECT_EQ(part->layer, ignore) << part->name;

    Tarvik::RaceManager::ChangeLayer(racer->transform(), "Default");
    for (GameObject* part : {racer, wheel, rim}) EXPECT_EQ(part->layer, 0) << part->name;
}
