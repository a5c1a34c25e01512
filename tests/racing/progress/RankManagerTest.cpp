/*
 * Checks how racers are ordered by completion or by speed record, with ties and knocked-out
 * racers. A test adds racers, calls RefreshRacerCount so that the ranking knows them, and reads
 * the names from first to last after one frame. Nothing moves, so the order follows from the
 * numbers each test hands in.
 */
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/ProgressTracker.h"
#include "racing/progress/RankManager.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarvik;

namespace {

// Racers standing still with the completion and speed record each test gives them; no
// route, so the trackers keep what they are given.
class RankingTest : public ::testing::Test {
protected:
    platform::testing::Sandbox sandbox;
    RaceManager* race = GameObject::Create("RaceManager")->AddComponent<RaceManager>();
    RankManager* ranking = GameObject::Create("RankManager")->AddComponent<RankManager>();
    std::vector<Statistics*> racers;

    RankingTest() { race->setEnabled(false); }

    Statistics* Racer(const std::string& name, float completion, int rank = 0, float speedRecord = 0) {
        auto* racer = GameObject::Create(name);
        auto* stats = racer->AddComponent<Statistics>();
        racer->AddComponent<ProgressTracker>()->raceCompletion = completion;
        stats->rank = rank;
        stats->speedRecord = speedRecord;
        // Kept in the order of creation, so a test can find a racer by index whatever its place.
        racers.push_back(stats);
        return stats;
    }
    // The loop runs up to totalRacers, so RefreshRacerCount has to come first.
    std::vector<std::string> Order() {
        PlayerLoop::Frame(1.0 / 60.0);
        std::vector<std::string> names;
        for (int k = 0; k < ranking->totalRacers; ++k) names.push_back(ranking->RacerAt(k)->gameObject()->name);
        return names;
    }
};

}  // namespace

TEST_F(RankingTest, EqualCompletionKeepsTheRacerAlreadyAhead) {
    // Listed first, so a plain sort-and-reverse would put "Second" ahead on a tie.
    Racer("First", 50.0f, 1);
    Racer("Second", 50.0f, 2);
    Racer("Leader", 60.0f, 3);
    ranking->RefreshRacerCount();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Leader", "First", "Second"}));
    // Places count from 1 and are written back to the racers, where they settle the next tie.
    ranking->SetCarRank();
    EXPECT_EQ(racers[2]->rank, 1);
    EXPECT_EQ(racers[0]->rank, 2);
    EXPECT_EQ(racers[1]->rank, 3);
}

TEST_F(RankingTest, SpeedTrapRanksBySummedSpeedHighestFirst) {
    // Completion must not count here: Slow has 90 against Fast's 10, yet comes second.
    race->_raceType = RaceType::SpeedTrap;
    Racer("Slow", 90.0f, 1, 120.0f);
    Racer("Fast", 10.0f, 2, 300.0f);
    // NaN compares false with any number, so a bare comparison could not place this racer
    // reliably; it is expected last.
    Racer("Broken", 50.0f, 3, std::nanf(""));
    ranking->RefreshRacerCount();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Fast", "Slow", "Broken"}));
}

TEST_F(RankingTest, KnockedOutRacersRankBehindTheFieldLatestOutFirst) {
    Statistics* a = Racer("A", 80.0f);
    Racer("B", 70.0f);
    Statistics* c = Racer("C", 60.0f);
    Racer("D", 50.0f);
    ranking->RefreshRacerCount();
    EXPECT_EQ(Order().front(), "A");
    a->knockedOut = true;
    // Refreshed after each knock-out, so the manager sees A go out before C. C then ranks ahead of
    // A, although A had the higher completion.
    ranking->RefreshRacerCount();
    c->knockedOut = true;
    ranking->RefreshRacerCount();
    EXPECT_EQ(ranking->totalRacers, 4);
    EXPECT_EQ(ranking->currentRacers, 2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "D", "C", "A"}));
    // Last place means the last racer still running, so it is D and not A at the end of the list.
    EXPECT_EQ(race->GetLastPlace()->gameObject()->name, "D");
}
