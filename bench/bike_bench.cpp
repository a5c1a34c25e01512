// Microseconds per fixed step on a real circuit from the track builder: 12 bikes racing round
// it on the route-following driver, against a bare Bullet world of 12 boxes with two ray casts
// each on the same track meshes, and the same boxes and rays through our own runtime.
#include "../tests/racing/vehicle/RouteDriver.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackFile.h"
#include "racing/track/TrackGeometry.h"
#include "racing/track/TrackLayout.h"
#include "racing/track/TrackMeshBuilder.h"
#include "racing/vehicle/BikeData.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Counts heap allocations, so the benchmark shows what a race step allocates. The library's
// own operator delete frees with std::free, which matches; not inlined, so the compiler does
// not pair our malloc with its delete and warn.
static std::atomic<long> allocations{0};
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

namespace {
constexpr int kRacers = 12;
constexpr float kBoxSpeed = 30;  // m/s: about the bikes' average round a lap
constexpr int kWarmUp = 250;     // steps: off the grid and up to racing speed
constexpr int kMeasured = 20000; // steps: 400 s of racing
const std::string kAssets = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/bench/")) + "/assets";

// Keeps a box heading along the route at a racing pace, as a racer would be.
struct RouteFollower {
    const std::vector<Tarvik::TrackPose>* nodes = nullptr;
    size_t next = 0;
    Vector3 Velocity(const Vector3& at) {
        while (Vector3::Distance((*nodes)[next].position, at) < 8) next = (next + 1) % nodes->size();
        Vector3 along = (*nodes)[next].position - at;
        return Vector3{along.x, 0, along.z}.normalized() * kBoxSpeed;
    }
};

// The measured steps go through here alone, so a profiler can collect just them
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*', or
// '*BareWorld::Step*' for the bare world, whose warm-up steps count too).
[[gnu::noinline]] void MeasuredFrame() { PlayerLoop::Frame(0.02); }

void Report(benchmark::State& state, long allocationsBefore) {
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations - allocationsBefore) / static_cast<double>(state.iterations());
    float speed = 0;
    for (Rigidbody* body : Object::FindObjectsOfType<Rigidbody>()) speed += body->velocity().magnitude();
    state.counters["mean_speed_mps"] = speed / kRacers;
    // Body–trigger pairs met by the box test instead of Bullet's narrowphase, all run long.
    if (PhysicsWorld* world = PhysicsWorld::Existing())
        state.counters["answered_triggers"] = static_cast<double>(world->answeredTriggerPairs());
}

// How the pack's cruising speeds are set: pole fastest, so it spreads out; all alike, so it
// rides together (at two paces); or the back fastest, so it runs into itself.
enum class Pack { Spread, Together, TogetherFaster, BackFastest };

float Cruise(Pack pack, int slot) {
    const auto i = static_cast<float>(slot);
    switch (pack) {
        case Pack::Together: return 112;
        case Pack::TogetherFaster: return 116;
        case Pack::BackFastest: return 100 + 2 * i;
        default: return 122 - 2 * i;
    }
}

void BikesRacing(benchmark::State& state, const char* track, Pack pack) {
    platform::testing::Sandbox sandbox;
    Resources::setRoot(kAssets);
    auto* layout = Tarvik::TrackBuilder::Build(track, kAssets)->GetComponent<Tarvik::TrackLayout>();
    Tarvik::BikeData data;
    data.enableSlipstream = data.enableNitro = true;
    for (int i = 0; i < kRacers; ++i) {
        Transform* slot = layout->spawnContainer->GetChild(i);
        GameObject* root = Tarvik::BikeTemplates::Build("Bike", data, i == 0);
        root->transform()->setPosition(slot->position());
        root->transform()->setRotation(slot->rotation());
        auto* driver = root->AddComponent<bike_test::RouteDriver>();
        driver->bike = root->GetComponent<Tarvik::Motorbike_Controller>();
        driver->bike->controllable = true;
        driver->cruise = Cruise(pack, i);
        driver->Follow(layout->pathContainer);
    }
    for (int i = 0; i < kWarmUp; ++i) PlayerLoop::Frame(0.02);
    long before = allocations;
    for (auto _ : state) MeasuredFrame();  // one fixed step a frame
    Report(state, before);
}

// The same boxes and rays as the bare world, through our runtime's components and queries.
class RayBox : public Component {
public:
    Rigidbody* body = nullptr;
    RouteFollower route;
    void FixedUpdate() override {
        RaycastHit hit;
        for (float z : {0.7f, -0.7f})
            benchmark::DoNotOptimize(Physics::Raycast(transform()->TransformPoint({0, -0.2f, z}), Vector3::down(), hit, 0.65f));
        Vector3 along = route.Velocity(transform()->position());
        body->setVelocity(along + Vector3{0, body->velocity().y, 0});
    }
};

void RuntimeBoxes(benchmark::State& state, const char* track) {
    platform::testing::Sandbox sandbox;
    auto* layout = Tarvik::TrackBuilder::Build(track, kAssets)->GetComponent<Tarvik::TrackLayout>();
    const Tarvik::TrackGeometry geometry = Tarvik::TrackGeometry::FromFile(Tarvik::TrackFile::PathOf(kAssets, track));
    const auto nodes = geometry.RouteNodes(false);
    for (int i = 0; i < kRacers; ++i) {
        Transform* slot = layout->spawnContainer->GetChild(i);
        GameObject* box = GameObject::Create("Box");
        box->transform()->setPosition(slot->position());
        box->transform()->setRotation(slot->rotation());
        box->AddComponent<BoxCollider>()->setSize({0.5f, 0.5f, 2});
        auto* ray = box->AddComponent<RayBox>();
        ray->body = box->AddComponent<Rigidbody>();
        ray->body->setMass(250);
        ray->route = {&nodes, 0};
    }
    for (int i = 0; i < kWarmUp; ++i) PlayerLoop::Frame(0.02);
    long before = allocations;
    for (auto _ : state) MeasuredFrame();
    Report(state, before);
}

// Bullet alone: the track's five collision meshes, 12 boxes kept on the route, two rays each.
struct BareWorld {
    std::vector<Mesh> meshes;
    std::vector<std::vector<btScalar>> points;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // the meshes', then the boxes'
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape boxShape{btVector3(0.25f, 0.25f, 1)};
    std::vector<RouteFollower> routes;

    explicit BareWorld(const Tarvik::TrackGeometry& geometry) {
        const Tarvik::TrackMeshBuilder builder(geometry);
        meshes = {builder.Road(), builder.Kerbs(), builder.Shoulders(), builder.Ground(), builder.Barriers()};
        for (Mesh& mesh : meshes) AddMesh(mesh);
    }
    ~BareWorld() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }

    void AddMesh(Mesh& mesh) {
        auto& p = points.emplace_back();
        for (const Vector3& v : mesh.vertices) p.insert(p.end(), {v.x, v.y, v.z});
        arrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
            mesh.triangleCount(), mesh.triangles.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh.vertices.size()), p.data(), 3 * static_cast<int>(sizeof(btScalar))));
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(arrays.back().get(), true));
        bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, shapes.back().get()));
        world.addRigidBody(bodies.back().get());
    }

    void AddBox(const Tarvik::TrackPose& slot, const std::vector<Tarvik::TrackPose>& nodes) {
        btVector3 inertia;
        boxShape.calculateLocalInertia(250, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(250, nullptr, &boxShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(slot.position.x, slot.position.y + 0.3f, slot.position.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        routes.push_back({&nodes, 0});
    }

    [[gnu::noinline]] void Step() {
        for (size_t i = 0; i < routes.size(); ++i) {
            btRigidBody& box = *bodies[meshes.size() + i];
            for (float z : {-0.7f, 0.7f}) {
                btVector3 from = box.getWorldTransform() * btVector3(0, -0.2f, z);
                btCollisionWorld::ClosestRayResultCallback ray(from, from - btVector3(0, 0.65f, 0));
                world.rayTest(from, ray.m_rayToWorld, ray);
                benchmark::DoNotOptimize(ray.m_closestHitFraction);
            }
            const btVector3& at = box.getWorldTransform().getOrigin();
            Vector3 along = routes[i].Velocity({at.x(), at.y(), at.z()});
            box.setLinearVelocity(btVector3(along.x, box.getLinearVelocity().y(), along.z));
        }
        world.stepSimulation(0.02f, 0);
    }
};

void BareBullet(benchmark::State& state, const char* track) {
    const Tarvik::TrackGeometry geometry = Tarvik::TrackGeometry::FromFile(Tarvik::TrackFile::PathOf(kAssets, track));
    const auto nodes = geometry.RouteNodes(false);
    const auto grid = geometry.StartGrid(false);
    auto world = std::make_unique<BareWorld>(geometry);
    for (int i = 0; i < kRacers; ++i) world->AddBox(grid[static_cast<size_t>(i)], nodes);
    for (int i = 0; i < kWarmUp; ++i) world->Step();
    for (auto _ : state) world->Step();
    int triangles = 0;
    for (const Mesh& mesh : world->meshes) triangles += mesh.triangleCount();
    state.counters["triangles"] = triangles;
}
}  // namespace

// Side by side in one run, so the ratio compares like with like on this machine. The bikes'
// pack crashes now and then, so their cost varies along a race and from one race to another:
// every run measures the same 400 s of the same races (a few laps) instead of however many
// steps fill a time, and four packs are raced on each track.
BENCHMARK_CAPTURE(BareBullet, Docklands, "Docklands")->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(RuntimeBoxes, Docklands, "Docklands")->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, Docklands, "Docklands", Pack::Spread)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, DocklandsTogether, "Docklands", Pack::Together)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, DocklandsTogetherFaster, "Docklands", Pack::TogetherFaster)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, DocklandsBackFastest, "Docklands", Pack::BackFastest)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BareBullet, Forest, "Forest")->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(RuntimeBoxes, Forest, "Forest")->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, Forest, "Forest", Pack::Spread)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, ForestTogether, "Forest", Pack::Together)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, ForestTogetherFaster, "Forest", Pack::TogetherFaster)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
BENCHMARK_CAPTURE(BikesRacing, ForestBackFastest, "Forest", Pack::BackFastest)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);
