#pragma once

namespace Tarvik {

/// How the phone steers: by tilting the device, or with the on-screen joystick.
enum class MobileSteerType { TiltToSteer = 0, TouchSteer = 1 };

}  // namespace Tarvik
