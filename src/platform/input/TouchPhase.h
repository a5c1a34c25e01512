#pragma once

/// Where a finger is in its life: it began this frame, moved, held still, lifted, or the
/// system took it away.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
