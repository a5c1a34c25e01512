#include "racing/race/AiDifficulty.h"

namespace Tarvik {

std::string AiDifficultyName(AiDifficulty difficulty) {
    switch (difficulty) {
        case AiDifficulty::Easy: return "Easy";
        case AiDifficulty::Meduim: return "Meduim";
        case AiDifficulty::Hard: return "Hard";
        default: return "Custom";
    }
}

std::optional<AiDifficulty> ParseAiDifficulty(const std::string& name) {
    if (name == "Easy") return AiDifficulty::Easy;
    if (name == "Meduim") return AiDifficulty::Meduim;
    if (name == "Hard") return AiDifficulty::Hard;
    return std::nullopt;  // "Custom" is the scene's own tuning, never read from a stage
}

}  // namespace Tarvik
