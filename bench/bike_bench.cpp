// Microseconds per fixed step: 12 bikes racing round a 3 km, 20,000-triangle road, against a
// bare world of 12 boxes with two ray casts each on the same road.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/vehicle/BikeData.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/SurfaceManager.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {
constexpr int kRacers = 12;
constexpr float kRadius = 477.5f;  // a 3 km lap
constexpr int kQuads = 10000;      // 20,000 triangles

void MakeRingRoad() {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int i = 0; i < kQuads; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / kQuads;
        for (float r : {kRadius - 12, kRadius + 12}) vertices.push_back({Mathf::Cos(a) * r, 0, Mathf::Sin(a) * r});
        int v = 2 * i, n = 2 * ((i + 1) % kQuads);
        triangles.insert(triangles.end(), {v, v + 1, n + 1, v, n + 1, n});
    }
    auto* road = GameObject::Create("Road")->AddComponent<MeshCollider>();
    road->SetMesh(vertices, triangles);
    road->setMaterial(PhysicMaterial::Get("OnRoad"));
}

// Steers a bike round the ring towards a point 12 m ahead, at the pace of its slot.
class RingDriver : public Component {
public:
    Tarvik::Motorbike_Controller* bike = nullptr;
    float pace = 70;
    void Update() override {
        Vector3 p = transform()->position();
        float a = Mathf::Atan2(p.z, p.x) + 12.0f / kRadius;
        Vector3 local = transform()->InverseTransformPoint({Mathf::Cos(a) * kRadius, 0, Mathf::Sin(a) * kRadius});
        bike->setSteerInput(Mathf::Clamp(Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg / 10, -1.0f, 1.0f));
        bike->motorInput = bike->currentSpeed() < pace ? 1.0f : 0.0f;
        bike->brakeInput = 0;
    }
};

// Start positions on the ring, two abreast, heading anticlockwise.
void Place(Transform* t, int slot, float height) {
    float a = -static_cast<float>(slot / 2) * 12.0f / kRadius;
    float r = kRadius + (slot % 2 ? 3.0f : -3.0f);
    t->setPosition({Mathf::Cos(a) * r, height, Mathf::Sin(a) * r});
    t->setRotation(Quaternion::LookRotation({-Mathf::Sin(a), 0, Mathf::Cos(a)}));
}

void BikesRacing(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    MakeRingRoad();
    GameObject::Create("Surfaces")->AddComponent<Tarvik::SurfaceManager>()->physicMaterialSurface = {
        {"Road", Tarvik::SurfaceType::OnRoad, "OnRoad", nullptr, {"Sounds/Skid", 1.0f}, true, false}};
    Tarvik::BikeData data;
    data.enableSlipstream = data.enableNitro = true;
    for (int i = 0; i < kRacers; ++i) {
        GameObject* root = Tarvik::BikeTemplates::Build("Bike", data, i == 0);
        Place(root->transform(), i, 0.05f);
        auto* driver = root->AddComponent<RingDriver>();
        driver->bike = root->GetComponent<Tarvik::Motorbike_Controller>();
        driver->bike->controllable = true;
        driver->pace = 60 + static_cast<float>(i);
    }
    for (int i = 0; i < 250; ++i) PlayerLoop::Frame(0.02);  // up to racing speed
    for (auto _ : state) PlayerLoop::Frame(0.02);
    state.SetLabel("one fixed step (frame of 0.02 s)");
}

// What the physics alone costs: 12 boxes sliding on the road, two ray casts each a step.
class RayBox : public Component {
public:
    void FixedUpdate() override {
        RaycastHit hit;
        for (float z : {0.7f, -0.7f})
            benchmark::DoNotOptimize(Physics::Raycast(transform()->TransformPoint({0, 0.5f, z}), Vector3::down(), hit, 1));
    }
};

void BareWorld(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    MakeRingRoad();
    for (int i = 0; i < kRacers; ++i) {
        GameObject* box = GameObject::Create("Box");
        Place(box->transform(), i, 0.5f);
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>()->setMass(250);
        box->AddComponent<RayBox>();
    }
    for (int i = 0; i < 250; ++i) PlayerLoop::Frame(0.02);
    for (auto _ : state) PlayerLoop::Frame(0.02);
}
}  // namespace

BENCHMARK(BareWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BikesRacing)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
