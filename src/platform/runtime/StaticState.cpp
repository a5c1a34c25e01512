#include "platform/runtime/StaticState.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool StaticState::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void StaticState::ResetAll() {
    // A reset may register nothing new, but copy anyway so a late registration cannot
    // invalidate the walk.
    auto resets = Resets();
    for (auto& reset : resets) reset();
}
