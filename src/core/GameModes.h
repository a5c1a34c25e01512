#pragma once

/// What kind of game is being played; kept for the profile, nothing reads it yet.
enum class GameModes { None = 0, Championship = 1, QuickRace = 2 };
