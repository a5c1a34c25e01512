#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tarvik {

/// How well opponents ride; the opponent driver turns it into its tuning. "Meduim" is the
/// stored spelling and stays.
enum class AiDifficulty : std::int32_t { Custom = 0, Easy = 1, Meduim = 2, Hard = 3 };

/// "Custom", "Easy", "Meduim" or "Hard".
std::string AiDifficultyName(AiDifficulty difficulty);

/// The difficulty a stored configuration names ("Easy", "Meduim", "Hard"); empty otherwise.
std::optional<AiDifficulty> ParseAiDifficulty(const std::string& name);

}  // namespace Tarvik
