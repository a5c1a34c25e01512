#pragma once

#include "platform/runtime/Component.h"

#include <string>

namespace Tarvik {

/// Copies the race configuration that the stage launch stored into the race manager.
class DataLoader : public Component {
public:
    std::string ResourceFolder = "PlayerVehicles/";

    /// Reads each configuration key that exists into RaceManager::instance.
    void LoadRacePreferences();
    /// `stringValue` with every occurrence of `toRemove` deleted.
    static std::string ReplaceString(std::string stringValue, const std::string& toRemove);
    /// `val` limited to 1..`otherVal`.
    static int SetValue(int val, int otherVal);

private:
    void LoadVehicle() const;
    void LoadCounts() const;
    void LoadDifficulty() const;
    void LoadRaceType() const;
};

}  // namespace Tarvik
