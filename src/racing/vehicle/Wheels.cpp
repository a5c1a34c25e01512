/*
 * Turns the ground under one wheel into sound, particles, skid marks and a forced brake. Start
 * finds the collaborators and creates the particle children; LateUpdate then takes the ground hit,
 * matches its material against the surface table, copies the row's settings into fields, and
 * drives the effects from them. Because the fields outlive the frame, the last matched surface
 * stays in force while the wheel is airborne or on a material with no row. Without a surface table
 * or a wheel collider, LateUpdate does nothing.
 */
#include "racing/vehicle/Wheels.h"

#include "inrace/WaypointSeeker.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Prefab.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "racing/vehicle/EffectEmitter.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/Skidmarks.h"
#include "racing/vehicle/SurfaceManager.h"

#include <string_view>

namespace Tarvik {

namespace {
// A material copied onto a collider carries this suffix; rows name the original.
// A view into the material's own name: read every frame, so never copied.
std::string_view BaseName(std::string_view name) {
    constexpr std::string_view suffix = " (Instance)";
    if (name.ends_with(suffix)) name.remove_suffix(suffix.size());
    return name;
}
}  // namespace

void Wheels::Start() {
    wheelCollider = GetComponent<WheelCollider>();
    surfaceManager = FindObjectOfType<SurfaceManager>();
    if (!skidmarks) skidmarks = FindObjectOfType<Skidmarks>();
    // The loop starts silent and LateUpdate keeps it running, so a skid is heard by raising the
    // volume, not by starting a clip.
    skidAudioSource = gameObject()->AddComponent<AudioSource>();
    skidAudioSource->spatialBlend = 1.0f;
    skidAudioSource->loop = true;
    skidAudioSource->volume = 0;
    if (surfaceManager) CreateSkidEffects();
    GameObject* root = transform()->root()->gameObject();
    mc = root->GetComponent<Motorbike_Controller>();
    if (mc) originalTopSpeed = mc->topSpeed;
    seeker = root->GetComponent<WaypointSeeker>();
}

void Wheels::CreateSkidEffects() {
    for (const auto* rows : {&surfaceManager->terrainSurfaceTypes, &surfaceManager->physicMaterialSurface}) {
        for (const SurfaceRow& row : *rows) {
            if (!row.skidParticle) continue;
            // EffectChildName builds the same "(Clone)" name and ReadSurface finds the child by
            // it; change one and the other must follow.
            std::string childName = row.skidParticle->name() + "(Clone)";
            if (transform()->Find(childName)) continue;  // two rows may share one effect
            if (Instantiate(row.skidParticle, transform())) wheelParticleChildren.push_back(childName);
        }
    }
}

void Wheels::LateUpdate() {
    if (!surfaceManager || !wheelCollider) return;
    if (!skidAudioSource->isPlaying()) skidAudioSource->Play();
    bool grounded = wheelCollider->GetGroundHit(wheelHit);
    ReadSurface(grounded);
    MakeSkidEffects(grounded);
}

void Wheels::ReadSurface(bool grounded) {
    currentPhysicMaterial = grounded ? wheelHit.material() : nullptr;
    // Our tracks are meshes, not terrains, so only the material table has rows to match.
    const SurfaceRow* row =
        currentPhysicMaterial ? surfaceManager->FindPhysicMaterial(BaseName(currentPhysicMaterial->name)) : nullptr;
    if (!row) return;
    // Restarts playback only when the clip's name differs; doing it every frame would keep cutting
    // the loop back to its start.
    if (skidAudioSource->clip.name != row->skidSound.name) {
        skidAudioSource->clip = row->skidSound;
        skidAudioSource->Play();
    }
    Transform* effect = row->skidParticle ? transform()->Find(EffectChildName(row->skidParticle)) : nullptr;
    particleToEmit = effect ? effect->gameObject()->GetComponentInChildren<EffectEmitter>(true) : nullptr;
    useSkidmarks = row->allowSkidmark;
    wheelOnPenaltySurface = row->isPenaltySurface;
    offRoad = row->surfaceType == SurfaceType::OffRoad;
    ApplyMaterialRow();
}

const std::string& Wheels::EffectChildName(const Prefab* effect) {
    // Built once per change of effect: joining the name every frame would allocate.
    if (effect->name() != effectSource_) {
        effectSource_ = effect->name();
        effectChild_ = effectSource_ + "(Clone)";
    }
    return effectChild_;
}

void Wheels::ApplyMaterialRow() {
    if (offRoad) {
        Rigidbody* body = wheelCollider->attachedRigidbody();
        // Speed at the wheel's own position, so the body's spin counts as well as its travel; with
        // no body it is 0 and the branch below is skipped.
        float speed = body ? body->GetPointVelocity(transform()->position()).magnitude() : 0.0f;
        if (speed > 5) {
            shouldEmit = true;
            skidAudioSource->volume = 0.5f;
        }
        // Off the road the bike is held to half its top speed.
        if (brakeWheel && mc && mc->currentSpeed() > mc->topSpeed / 2) mc->brakeInput = 1.0f;
    }
    // Written for both kinds of surface, so returning to a matched road surface clears it.
    if (seeker) seeker->isOut = offRoad;
}

void Wheels::MakeSkidEffects(bool grounded) {
    if (shouldEmit && grounded) {
        if (particleToEmit) particleToEmit->Emit(1);
        if (useSkidmarks && skidmarks)
            lastSkid = skidmarks->AddSkidMark(wheelHit.point, wheelHit.normal, 1.0f, lastSkid);
        else
            lastSkid = -1;
        // Slip raises the sound above a 0.5 base: 0.2 sideways and -0.1 forward give 0.8.
        skidAudioSource->volume = Mathf::Abs(wheelHit.sidewaysSlip) + Mathf::Abs(wheelHit.forwardSlip) + 0.5f;
    } else {
        // Forgetting the segment makes the next mark start a new strip instead of joining across
        // the gap.
        lastSkid = -1;
        // Fades by 1.0 per second: from 0.8 it is silent after about 0.8 s.
        skidAudioSource->volume = Mathf::Max(0.0f, skidAudioSource->volume - Time::deltaTime());
    }
}

}  // namespace Tarvik
