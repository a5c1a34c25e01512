#pragma once

/// Stars over the whole career, for the leaderboard and the all-stars achievement.
class StarsCounter {
public:
    /// Sum of the best stars of every stage, read afresh.
    static int starsAmount();
    /// Three stars for each stage of the catalogue.
    static int totalStarsAmount();
    /// Reports starsAmount to the "stars" leaderboard.
    static void SubmitStarsScore();
    /// Reports "allstars" once every stage has three stars.
    static void CheckAllStarsFirstSeason();
};
