#pragma once

#include "platform/runtime/Component.h"

#include <string>

/// Opens a scene, by itself a little after it starts or when bound to a button.
class LoadNext : public Component {
public:
    /// Load on start, after `time`.
    bool autoLoad = true;
    /// Delay before the automatic load, in seconds of game time.
    float time = 0.5f;
    /// The scene to open.
    std::string sceneName;

    void Start() override;
    /// Opens `sceneName`.
    void Load();
};
