/*
 * Compares the one value the race type ranks by.
 */
#include "racing/progress/Ranker.h"

#include <cmath>

namespace Tarvik {

bool Ranker::Less(const Ranker& a, const Ranker& b, bool bySpeed) {
    float x = bySpeed ? a.speedRecord : a.raceCompletion;
    float y = bySpeed ? b.speedRecord : b.raceCompletion;
    // A plain < is false both ways for not-a-number, which would tie it with every value.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
    return x < y;
}

}  // namespace Tarvik
