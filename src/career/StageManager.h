#pragma once

#include <string>

class ItemInfo;
class StageInfo;

/// Launches races: remembers the stage being raced and hands the race its configuration
/// through six stored preferences, written just before the race scene opens.
class StageManager {
public:
    /// The stage of the race being set up or run; null before the first launch.
    static StageInfo* currentStage;
    /// True when the current race is a quick race.
    static bool isQuickRace;

    /// The race configuration, read by the race scene when it starts.
    static constexpr const char* playerVehicleKey = "PlayerVehicle";
    static constexpr const char* raceTypeKey = "RaceType";
    static constexpr const char* aiDifficultyKey = "AiDifficulty";
    static constexpr const char* opponentsKey = "Opponents";
    static constexpr const char* lapsKey = "Laps";
    static constexpr const char* trackNameKey = "TrackName";

    /// Prepares a career race on `level`; false (logged, nothing written) without a bike.
    static bool LevelSetup(StageInfo& level);
    /// Prepares a quick race on a drawn stage (never the last); returns the scene to open,
    /// empty (logged) when there is no stage or no bike.
    static std::string QuickRace();

    /// The selected bike; when none is, selects and returns the first owned bike in
    /// catalogue order; null when no bike is owned.
    static ItemInfo* RaceBike();

private:
    static void WriteConfiguration(const ItemInfo& bike, const std::string& raceType,
                                   const std::string& difficulty, int opponents, int laps,
                                   const std::string& trackName);
    static void SendLaunchEvents(const ItemInfo& bike, const std::string& playAction);
};
