#pragma once

namespace Tarvik {

/// How the player's driver reads its controls.
enum class InputTypes { Desktop = 0, Mobile = 1, Automatic = 2 };

}  // namespace Tarvik
