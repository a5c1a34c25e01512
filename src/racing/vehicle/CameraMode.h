#pragma once

namespace Tarvik {

/// The views of the race camera.
enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };

}  // namespace Tarvik
