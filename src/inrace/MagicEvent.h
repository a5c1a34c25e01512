#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

#include <cstdint>

/// Moments of a component's life that layout-configured actions can hang on.
enum class magicMethods : std::int32_t {
    Awake = 0,     ///< when the component is created
    OnEnable = 1,  ///< each time it is enabled
    Start = 2,     ///< on its first frame
};

/// Runs layout-configured actions at the moments of its life.
class MagicEvent : public Component {
public:
    EventHandler OnEnableThis;
    EventHandler OnDisableThis;
    EventHandler OnAwakeThis;
    EventHandler OnStartThis;

    void Awake() override { OnAwakeThis.Raise(); }
    void OnEnable() override { OnEnableThis.Raise(); }
    void OnDisable() override { OnDisableThis.Raise(); }
    void Start() override { OnStartThis.Raise(); }
};
