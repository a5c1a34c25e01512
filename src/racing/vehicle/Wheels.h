#pragma once

#include "platform/physics/WheelHit.h"
#include "platform/runtime/Component.h"

#include <string>
#include <vector>

class AudioSource;
class PhysicMaterial;
class Prefab;
class WaypointSeeker;
class WheelCollider;

namespace Tarvik {

class EffectEmitter;
class Motorbike_Controller;
class Skidmarks;
class SurfaceManager;

/// On each wheel collider of a bike: reads the ground under the wheel, makes skid effects,
/// brakes the bike off the road and tells the direction assist when the bike is off it.
class Wheels : public Component {
public:
    SurfaceManager* surfaceManager = nullptr;
    PhysicMaterial* currentPhysicMaterial = nullptr;
    WheelCollider* wheelCollider = nullptr;
    WheelHit wheelHit;
    Skidmarks* skidmarks = nullptr;
    int lastSkid = -1;  ///< last skid-mark segment; -1 = none
    AudioSource* skidAudioSource = nullptr;
    bool shouldEmit = false;  ///< make skid effects this frame
    bool offRoad = false;     ///< runtime: the last ground it touched is an off-road surface
    bool wheelOnPenaltySurface = false;
    EffectEmitter* particleToEmit = nullptr;
    bool useSkidmarks = true;
    std::vector<std::string> wheelParticleChildren;
    Motorbike_Controller* mc = nullptr;
    float originalTopSpeed = 0;
    bool brakeWheel = false;  ///< this wheel brakes the bike off the road
    WaypointSeeker* seeker = nullptr;

    void Start() override;
    /// The surface work runs late in the frame so that a forced brake outlasts the
    /// driver's own writes and reaches the next physics step.
    void LateUpdate() override;

private:
    void CreateSkidEffects();
    void ReadSurface(bool grounded);
    void ApplyMaterialRow();
    void MakeSkidEffects(bool grounded);
    const std::string& EffectChildName(const Prefab* effect);

    // The effect child's name for the latest row, rebuilt only when the row's effect changes.
    std::string effectSource_, effectChild_;
};

}  // namespace Tarvik
