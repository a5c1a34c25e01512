/*
 * Checks a component that, each time it is enabled, draws whether there is weather and which
 * candidate it gets, then applies that candidate's sky, ambient colour and particle effect. Build
 * creates an inactive manager with matching lists, where one index selects the effect, sky and
 * colour together. Since the draw is random, tests either count results over many enablings or
 * repeat until the wanted index comes up.
 */
#include "inrace/WeatherManager.h"

#include "platform/render/RenderSettings.h"
#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::testing::Sandbox;

namespace {

struct Weather : ::testing::Test {
    Sandbox sandbox;
    GameObject* object = nullptr;
    WeatherManager* weather = nullptr;
    std::vector<ParticleSystem*> effects;

    // A manager with `candidates` effects (inactive, not looping), sky "Sky<i>" and ambient
    // red 0.1·i; the manager starts inactive so no draw happens before the test's.
    void Build(int candidates, int probability) {
        object = GameObject::Create("Weather");
        object->SetActive(false);
        weather = object->AddComponent<WeatherManager>();
        weather->weatherFxProbability = probability;
        effects.clear();
        for (int i = 0; i < candidates; ++i) {
            GameObject* fx = GameObject::Create("Rain" + std::to_string(i));
            effects.push_back(fx->AddComponent<ParticleSystem>());
            effects.back()->main.loop = false;
            fx->SetActive(false);
            weather->weatherFx.push_back(effects.back());
            weather->skyboxes.push_back("Sky" + std::to_string(i));
            weather->ambientColor.push_back({0.1f * float(i), 0.2f, 0.3f, 1.0f});
        }
    }
    // Switching off first makes every call a real activation, even when the manager is already
    // active, so each call gives one draw.
    void Enable() {
        object->SetActive(false);
        object->SetActive(true);
    }
    long WeatherCount() const {
        const auto& logs = sandbox.Logs();
        return std::count_if(logs.begin(), logs.end(),
                             [](const auto& line) { return line.text == "Habrá lluvia o algo"; });
    }
    // Enables until the weather lands on `index`; false when it never did.
    bool EnableUntil(int index) {
        for (int tries = 0; tries < 200; ++tries) {
            // Clearing the selection first keeps a pick from an earlier round from being taken for
            // this one when the new draw brings no weather.
            weather->selectedFx = nullptr;
            Enable();
            if (weather->selectedFx && weather->selectedIndex == index) return true;
        }
        return false;
    }
};

TEST_F(Weather, ChanceFollowsTheProbability) {
    struct Case { int probability; long low, high; };
    // The bounds fit a chance of probability + 1 in 100: 0 gives about 20 of 2000, 49 about 1000,
    // 99 always and -1 never. The middle ranges are wide enough that chance alone rarely breaks
    // them.
    const Case cases[] = {{100, 2000, 2000}, {99, 2000, 2000}, {-1, 0, 0}, {-50, 0, 0},
                          {0, 5, 40}, {49, 900, 1100}};
    for (const Case& c : cases) {
        Build(2, c.probability);
        // The log keeps growing from case to case, so only the difference counts.
        long before = WeatherCount();
        for (int i = 0; i < 2000; ++i) Enable();
        long seen = WeatherCount() - before;
        EXPECT_GE(seen, c.low) << "probability " << c.probability;
        EXPECT_LE(seen, c.high) << "probability " << c.probability;
    }
}

TEST_F(Weather, LastCandidateHidesTheManagerButKeepsItsSkyAndLight) {
    Build(3, 100);
    ASSERT_TRUE(EnableUntil(2));
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(RenderSettings::skybox, "Sky2");
    EXPECT_EQ(RenderSettings::ambientMode, AmbientMode::Flat);
    // Candidate 2 has a red of 0.1 · 2 = 0.2, which shows that the colour came from the same index
    // as the sky.
    EXPECT_EQ(RenderSettings::ambientLight, (Color{0.2f, 0.2f, 0.3f, 1.0f}));
    EXPECT_TRUE(effects[2]->gameObject()->activeSelf());
    EXPECT_TRUE(effects[2]->main.loop);
    EXPECT_TRUE(effects[2]->isPlaying());
}

TEST_F(Weather, OtherCandidateKeepsTheManagerAndOnlyItsEffectShows) {
    Build(3, 100);
    ASSERT_TRUE(EnableUntil(1));
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(RenderSettings::skybox, "Sky1");
    EXPECT_TRUE(effects[1]->gameObject()->activeSelf());
    // The selection points into the effect's own main settings and is not a copy, so it is
    // compared by address.
    EXPECT_EQ(weather->selectedFx, &effects[1]->main);
}

TEST_F(Weather, NoWeatherLeavesTheSceneAlone) {
    Build(3, -1);
    Enable();
    EXPECT_EQ(RenderSettings::skybox, "");
    EXPECT_EQ(RenderSettings::ambientMode, AmbientMode::Skybox);
    for (auto* fx : effects) EXPECT_FALSE(fx->gameObject()->activeSelf());
}

TEST_F(Weather, DeactivatingLetsTheEffectRunOutInsteadOfCuttingIt) {
    Build(3, 100);
    ASSERT_TRUE(EnableUntil(0));
    effects[0]->main.duration = 1.0f;
    sandbox.Step(2.5);
    EXPECT_TRUE(effects[0]->isPlaying()) << "a looping effect keeps going";
    weather->DeactivateWeatherFx();
    EXPECT_FALSE(effects[0]->main.loop);
    EXPECT_TRUE(effects[0]->isPlaying()) << "not cut at once";
    // After 2.5 s of 1 s loops the current cycle is half done, so 1.1 s is more than enough for it
    // to finish.
    sandbox.Step(1.1);
    EXPECT_FALSE(effects[0]->isPlaying());
    EXPECT_TRUE(effects[0]->gameObject()->activeSelf());
}

TEST_F(Weather, MissingSkyOrEffectIsReportedNotACrash) {
    Build(2, 100);
    // Now there is one sky for two effects, no colour, and a null first effect. Forty enablings at
    // probability 100 give both indexes ample chance to be drawn, so each of the three errors
    // should appear.
    weather->skyboxes.pop_back();
    weather->ambientColor.clear();
    weather->weatherFx[0] = nullptr;
    for (int i = 0; i < 40; ++i) Enable();
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "no sky for weather 1"));
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "no ambient colour"));
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "weather effect 0 is missing"));
}

}  // namespace
