#pragma once

class GameObject;

namespace Tarvik {

/// One ranking slot: a racer and what it is ranked by.
struct Ranker {
    GameObject* racer = nullptr;
    float raceCompletion = 0;  ///< percent, less a rank term that keeps ties in place
    float speedRecord = 0;     ///< summed speed-trap speeds

    /// The ranking rule: ascending by speed record in a speed-trap race, by completion
    /// otherwise; a not-a-number value sorts first.
    static bool Less(const Ranker& a, const Ranker& b, bool bySpeed);
};

}  // namespace Tarvik
