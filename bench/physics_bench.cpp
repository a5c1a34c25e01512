// Microseconds per fixed step: 12 bikes on two wheel colliders each racing round a 3 km,
// 20,000-triangle road (with and without the contact and step shortcuts), next to a bare
// Bullet world of 12 boxes with two ray casts each on the same road. Then the cost of one ray
// cast on that road, short (a wheel's) and long (a sensor's), through the static grid and
// through Bullet's broadphase walk. Last, building the road's mesh tree, ours and Bullet's own.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshBvh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Counts heap allocations, so the benchmark can show a race step allocates nothing. The
// library's own operator delete frees with std::free, which matches. Not inlined, so the
// compiler does not pair our malloc with its delete and warn.
static std::atomic<long> allocations{0};
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

namespace {
constexpr int kBikes = 12;
constexpr int kAcross = 4;        // quads across the road
constexpr int kSegments = 2500;   // rows of quads along it: 20,000 triangles
constexpr float kLength = 3000;   // m round
constexpr float kRadius = kLength / (2 * 3.14159265f);
constexpr float kHalfWidth = 8;

float Height(float angle) { return 1.5f * std::sin(6 * angle); }
Vector3 OnLoop(float angle, float across) {
    float r = kRadius + across;
    return {r * std::sin(angle), Height(angle), r * std::cos(angle)};
}

struct Road {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

Road MakeRoad() {
    Road road;
    for (int i = 0; i <= kSegments; ++i) {
        float angle = 2 * 3.14159265f * static_cast<float>(i) / kSegments;
        for (int j = 0; j <= kAcross; ++j)
            road.vertices.push_back(OnLoop(angle, -kHalfWidth + 2 * kHalfWidth * static_cast<float>(j) / kAcross));
    }
    for (int i = 0; i < kSegments; ++i) {
        for (int j = 0; j < kAcross; ++j) {
            int a = i * (kAcross + 1) + j, b = a + kAcross + 1;
            road.triangles.insert(road.triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return road;
}

// The measured steps go through here alone, so a profiler can collect just them
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame() { PlayerLoop::Frame(0.02); }

// Throttle up to 30 m/s without spinning the rear wheel, and steer towards a point 15 m
// further round the loop.
class Rider : public Component {
public:
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    Rigidbody* body = nullptr;

    void FixedUpdate() override {
        WheelHit hit;
        bool spinning = rear->GetGroundHit(hit) && hit.forwardSlip > 0.2f;
        rear->motorTorque = body->velocity().magnitude() < 30 && !spinning ? 600.0f : 0.0f;
        Vector3 at = transform()->position();
        float angle = std::atan2(at.x, at.z) + 15 / kRadius;
        Vector3 local = transform()->InverseTransformPoint(OnLoop(angle, 0));
        front->steerAngle = Mathf::Clamp(std::atan2(local.x, local.z) * Mathf::Rad2Deg, -30.0f, 30.0f);
    }
};

WheelCollider* AddWheel(GameObject* bike, const char* name, float z) {
    GameObject* mount = GameObject::Create(name, bike->transform());
    mount->transform()->setLocalPosition({0, -0.2f, z});
    auto* wheel = mount->AddComponent<WheelCollider>();
    wheel->radius = 0.35f;
    wheel->mass = 150;
    wheel->suspensionSpring.spring = 60000;
    wheel->suspensionSpring.damper = 4500;
    return wheel;
}

void SpawnBike(int index) {
    float angle = 0.004f * static_cast<float>(index);
    float lane = static_cast<float>(index % 4) * 3 - 4.5f;
    GameObject* bike = GameObject::Create("Bike");
    bike->transform()->setPosition(OnLoop(angle, lane) + Vector3{0, 0.8f, 0});
    bike->transform()->setRotation(Quaternion::Euler(0, 90 + angle * Mathf::Rad2Deg, 0));
    bike->AddComponent<BoxCollider>()->setSize({0.5f, 0.5f, 2});
    auto* body = bike->AddComponent<Rigidbody>();
    body->setMass(200);
    body->setConstraints(FreezeRotationZ);
    body->setDrag(0.01f);
    auto* rider = bike->AddComponent<Rider>();
    rider->body = body;
    rider->front = AddWheel(bike, "Front", 0.7f);
    rider->rear = AddWheel(bike, "Rear", -0.7f);
}

void BM_TwelveBikesOnWheelColliders(benchmark::State& state) {
    platform::testing::Sandbox sandbox;
    PhysicsWorld& world = PhysicsWorld::Instance();
    world.setFastContacts(state.range(0) != 0);
    world.setFastStep(state.range(1) != 0);
    Road road = MakeRoad();
    GameObject::Create("Road")->AddComponent<MeshCollider>()->SetMesh(road.vertices, road.triangles);
    for (int i = 0; i < kBikes; ++i) SpawnBike(i);
    for (int i = 0; i < 250; ++i) PlayerLoop::Frame(0.02);  // settle and get up to speed
    long before = allocations;
    long long skippedBefore = world.skippedPairs(), clearBefore = world.clearSweeps();
    for (auto _ : state) MeasuredFrame();  // one fixed step a frame
    state.counters["allocs_per_step"] = static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
    state.counters["skipped_per_step"] =
        static_cast<double>(world.skippedPairs() - skippedBefore) / static_cast<double>(state.iterations());
    state.counters["clear_sweeps_per_step"] =
        static_cast<double>(world.clearSweeps() - clearBefore) / static_cast<double>(state.iterations());
    float speed = 0;
    for (Rigidbody* body : Object::FindObjectsOfType<Rigidbody>()) speed += body->velocity().magnitude();
    state.counters["mean_speed_mps"] = speed / kBikes;
}
BENCHMARK(BM_TwelveBikesOnWheelColliders)
    ->ArgNames({"shortcut", "fast_step"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_BareBulletTwelveBoxesTwoRays(benchmark::State& state) {
    Road road = MakeRoad();
    std::vector<btScalar> points;
    for (const Vector3& v : road.vertices) points.insert(points.end(), {v.x, v.y, v.z});
    btTriangleIndexVertexArray mesh(static_cast<int>(road.triangles.size() / 3), road.triangles.data(),
                                    3 * sizeof(int), static_cast<int>(road.vertices.size()), points.data(),
                                    3 * sizeof(btScalar));
    btBvhTriangleMeshShape roadShape(&mesh, true);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    btRigidBody roadBody(0, nullptr, &roadShape);
    world.addRigidBody(&roadBody);
    btBoxShape boxShape(btVector3(0.25f, 0.25f, 1));
    btVector3 inertia;
    boxShape.calculateLocalInertia(200, inertia);
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    for (int i = 0; i < kBikes; ++i) {
        Vector3 at = OnLoop(0.004f * static_cast<float>(i), static_cast<float>(i % 4) * 3 - 4.5f);
        btRigidBody::btRigidBodyConstructionInfo info(200, nullptr, &boxShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y + 0.5f, at.z));
        boxes.push_back(std::make_unique<btRigidBody>(info));
        boxes.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(boxes.back().get());
    }
    auto step = [&] {
        for (auto& box : boxes) {
            for (float z : {-0.7f, 0.7f}) {
                btVector3 from = box->getWorldTransform() * btVector3(0, -0.2f, z);
                btCollisionWorld::ClosestRayResultCallback ray(from, from - btVector3(0, 0.65f, 0));
                world.rayTest(from, ray.m_rayToWorld, ray);
                benchmark::DoNotOptimize(ray.m_closestHitFraction);
            }
            // Ride round the loop at 30 m/s, so the boxes stay on the road like racers.
            btVector3 at = box->getWorldTransform().getOrigin();
            float angle = std::atan2(at.x(), at.z());
            btVector3 along = btVector3(std::cos(angle), 0, -std::sin(angle)) * 30;
            box->setLinearVelocity(along + btVector3(0, box->getLinearVelocity().y(), 0));
        }
        world.stepSimulation(0.02f, 0);
    };
    for (int i = 0; i < 250; ++i) step();
    for (auto _ : state) step();
    for (auto& box : boxes) world.removeRigidBody(box.get());
    world.removeRigidBody(&roadBody);
}
BENCHMARK(BM_BareBulletTwelveBoxesTwoRays)->Unit(benchmark::kMicrosecond);

// Rays from 0.35 m over the road at 64 places round it: straight down 0.65 m like a wheel's,
// or 20 m along the road like a sensor's; state.range(0) picks the grid (1) or Bullet (0),
// state.range(1) the grid's shortcuts (1) or not (0).
void RaysOnRoad(benchmark::State& state, float reach, bool along) {
    platform::testing::Sandbox sandbox;
    Road road = MakeRoad();
    GameObject::Create("Road")->AddComponent<MeshCollider>()->SetMesh(road.vertices, road.triangles);
    for (int i = 0; i < 20; ++i) PlayerLoop::Frame(0.02);  // the road keeps still: into the grid
    PhysicsWorld& world = PhysicsWorld::Instance();
    world.setFastRays(state.range(0) != 0);
    world.setRayShortcuts(state.range(1) != 0);
    std::vector<Vector3> origins, directions;
    for (int i = 0; i < 64; ++i) {
        float angle = 2 * 3.14159265f * static_cast<float>(i) / 64;
        origins.push_back(OnLoop(angle, static_cast<float>(i % 5) * 3 - 6) + Vector3{0, 0.35f, 0});
        directions.push_back(along ? Vector3{std::cos(angle), -0.02f, -std::sin(angle)} : Vector3::down());
    }
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        hits += world.Raycast(origins[i], directions[i], reach, Physics::kAllLayers, false, nullptr, hit);
        i = (i + 1) % origins.size();
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
void BM_WheelRay(benchmark::State& state) { RaysOnRoad(state, 0.65f, false); }
void BM_SensorRay(benchmark::State& state) { RaysOnRoad(state, 20, true); }
BENCHMARK(BM_WheelRay)->ArgNames({"grid", "shortcuts"})->Args({1, 1})->Args({1, 0})->Args({0, 0})->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SensorRay)->ArgNames({"grid", "shortcuts"})->Args({1, 1})->Args({1, 0})->Args({0, 0})->Unit(benchmark::kNanosecond);

// Microseconds to build the road's quantized tree: ours (builder:1) or Bullet's (builder:0).
void BM_MeshTreeBuild(benchmark::State& state) {
    const Road road = MakeRoad();
    std::vector<btScalar> points;
    for (const Vector3& v : road.vertices) points.insert(points.end(), {v.x, v.y, v.z});
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(road.triangles.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(road.triangles.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(road.vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
    mesh.m_vertexStride = 3 * sizeof(btScalar);
    btTriangleIndexVertexArray array;
    array.addIndexedMesh(mesh, PHY_INTEGER);
    const btBvhTriangleMeshShape bounds(&array, true, false);
    for (auto _ : state) {
        if (state.range(0) != 0) {
            MeshBvh bvh;
            benchmark::DoNotOptimize(bvh.Build(array, bounds.getLocalAabbMin(), bounds.getLocalAabbMax()));
        } else {
            btOptimizedBvh bvh;
            bvh.build(&array, true, bounds.getLocalAabbMin(), bounds.getLocalAabbMax());
            benchmark::DoNotOptimize(bvh.getQuantizedNodeArray().size());
        }
    }
}
BENCHMARK(BM_MeshTreeBuild)->ArgName("builder")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
}  // namespace
