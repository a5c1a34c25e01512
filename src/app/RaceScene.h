#pragma once

#include <string>
#include <vector>

/// The race scenes: one per track and direction, named as the stages' scene names say
/// ("Harbour", "HarbourMirror"). Each holds the built track, the race manager reading the
/// launch's race configuration, the ranking, surfaces, weather, trees and input, and named
/// empty slots for the race interface, cameras and sound.
class RaceScene {
public:
    /// Registers the name-label and marker templates the race scenes use.
    static void RegisterTemplates();
    /// The track names of the track list (assets Tracks/TrackList), in list order; empty
    /// (logged) when the list is missing or broken.
    static std::vector<std::string> TrackNames();
    /// Builds the race scene of `trackName` in the active scene; mirrored races the other way.
    static void Build(const std::string& trackName, bool mirrored);
};
