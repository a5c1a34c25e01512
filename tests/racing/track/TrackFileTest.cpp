/*
 * Puts track files through the loader by way of real files in a sandbox folder, checking what a
 * good one turns into and how bad ones are refused. A sound circuit is built as JSON in memory,
 * altered by the test, written out and read back from its path. Each bad case starts again from
 * that sound circuit, so a refusal can be put down to the one mistake made. The last test covers
 * how a track's name relates to its file and path.
 */
#include "racing/track/TrackFile.h"
#include "racing/track/TrackFileError.h"
#include "racing/track/TrackGeometry.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>

using namespace Tarvik;
using nlohmann::json;

namespace {

// A plain ring of `radius` metres through eight points.
json Ring(float radius, int count = 8) {
    // Points go round from (0, 0, radius); at 320 m the next is about (226, 0, 226). That circle
    // is about 2011 m round, inside the 1500 to 4000 m a circuit may have, while radius 150 gives
    // about 942 m and 700 about 4398 m, which is what the two length cases rely on.
    json points = json::array();
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * i / count;
        points.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
    }
    return {{"name", "Ring"}, {"displayName", "Ring"}, {"character", "fast"}, {"roadWidth", 10},
            {"surfaces", {{"road", "asphalt"}, {"shoulder", "grass"}}}, {"startLine", 0.1}, {"points", points}};
}

std::string Write(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name + ".json";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a caller opens the path.
    std::ofstream(path) << text;
    return path;
}

struct BadFile {
    const char* what;
    // Edits the sound file in place, or replaces it whole.
    std::function<void(json&)> mistake;
    // Only a part of the expected message; it may stand anywhere in the text.
    const char* message;
};

}  // namespace

TEST(TrackFile, ReadsEveryFieldOfAGoodFile) {
    platform::testing::Sandbox sandbox;
    json file = Ring(320);
    file["checkpoints"] = {{{"at", 0.5}, {"timeToAdd", 12}}};
    file["speedTraps"] = {{{"at", 0.25}}};
    file["nitroZones"] = {{{"at", 0.3}, {"length", 80}}};
    file["brakeZones"] = {{{"corner", 0.6}, {"targetSpeed", 35}}};
    file["trees"] = {{{"from", 0.0}, {"to", 0.5}, {"side", "left"}, {"spacing", 12}}};
    const TrackGeometry track = TrackGeometry::FromFile(Write(sandbox.dataPath(), "Ring", file.dump()));
    // The length must be that of a curve: straight lines between the eight points would add up to
    // about 1959 m, some 51 m short, and fail.
    EXPECT_NEAR(track.length(), 2 * 3.14159f * 320, 20.0f);
    ASSERT_EQ(track.data().gates.size(), 2u);
    // Gates are expected with checkpoints before speed traps, not in lap order: the checkpoint at
    // 0.5 precedes the trap at 0.25.
    EXPECT_EQ(track.data().gates[0].type, TrackGateType::TimeCheckpoint);
    EXPECT_FLOAT_EQ(track.data().gates[0].timeToAdd, 12);
    EXPECT_EQ(track.data().gates[1].type, TrackGateType::Speedtrap);
    EXPECT_EQ(track.data().nitroZones.size(), 1u);
    ASSERT_EQ(track.BrakeZones(false).size(), 1u);
    EXPECT_FLOAT_EQ(track.BrakeZones(false)[0].targetSpeed, 35);
    EXPECT_EQ(track.data().treeRows[0].side, TrackSide::Left);
    EXPECT_FALSE(track.TreeSpots().empty());
}

TEST(TrackFile, RefusesMistakesNamingTheFileAndTheProblem) {
    // Point and zone numbers in the messages count from 0, as in the JSON arrays. In the steep
    // case one point rises 200 m while its neighbours, about 245 m away, stay at 0.
    const BadFile cases[] = {
        {"too few points", [](json& f) { f["points"] = {{0, 0, 0}, {500, 0, 0}, {0, 0, 500}}; }, "at least 4 control points, found 3"},
        {"missing field", [](json& f) { f.erase("roadWidth"); }, "field \"roadWidth\" is missing"},
        {"mistyped field", [](json& f) { f["roadWidth"] = "wide"; }, "field \"roadWidth\" must be a number"},
        {"missing surfaces", [](json& f) { f.erase("surfaces"); }, "field \"surfaces\" is missing"},
        {"unknown surface", [](json& f) { f["surfaces"]["shoulder"] = "lava"; }, "\"surfaces.shoulder\" is \"lava\""},
        {"point not a triple", [](json& f) { f["points"][2] = {1, 2}; }, "points[2] must be [x, height, z]"},
        {"repeated point", [](json& f) { f["points"][3] = f["points"][2]; }, "control points 2 and 3 are 0.0 m apart"},
        {"too short", [](json& f) { f = Ring(150); }, "a circuit must be 1500 to 4000 m"},
        {"too long", [](json& f) { f = Ring(700, 12); }, "a circuit must be 1500 to 4000 m"},
        {"zone outside the lap", [](json& f) { f["nitroZones"] = {{{"at", 1.2}, {"length", 50}}}; },
         "\"nitroZones[0].at\" is 1.2"},
        {"zone longer than the lap allows", [](json& f) { f["nitroZones"] = {{{"at", 0.2}, {"length", 5000}}}; },
         "nitroZones[0] is 5000 m long"},
        {"start line outside the lap", [](json& f) { f["startLine"] = -0.5; }, "\"startLine\" is -0.5"},
        {"gate without a place", [](json& f) { f["checkpoints"] = {{{"timeToAdd", 5}}}; }, "\"checkpoints[0].at\" is missing"},
        {"negative target speed", [](json& f) { f["brakeZones"] = {{{"corner", 0.5}, {"targetSpeed", -3}}}; },
         "\"brakeZones[0].targetSpeed\" must be above 0"},
        {"a crossing", [](json& f) {
             f["points"] = {{0, 0, 0}, {300, 0, 300}, {600, 0, 0}, {300, 0, -300}, {0, 0, 0.5}, {-300, 0, 300},
                            {-600, 0, 0}, {-300, 0, -300}};
             // Replaces the fifth point given above, about 22 m from point 0. The leg from point 3
             // through here to 5 then cuts the one from 7 through 0 to 1.
             f["points"][4] = {20, 0, 10};
         }, "crosses itself"},
        {"too steep", [](json& f) { f["points"][2][1] = 200; }, "too steep"},
        {"too tight", [](json& f) { f["points"].insert(f["points"].begin() + 3, {{600, 0, -60}, {330, 0, -90}}); }, "too tight"},
        {"not JSON", [](json& f) { f = "{"; }, "not valid JSON"},
    };
    platform::testing::Sandbox sandbox;
    for (const BadFile& bad : cases) {
        json file = Ring(320);
        bad.mistake(file);
        // A case that turned the file into a JSON string wants that text written raw; dump() would
        // put quotes round it and make it valid JSON again.
        const std::string text = file.is_string() ? file.get<std::string>() : file.dump();
        // Each case overwrites the same file. Its name matches the "name" field, so the check on
        // names can't hide the mistake being tested.
        const std::string path = Write(sandbox.dataPath(), "Ring", text);
        try {
            TrackGeometry::FromFile(path);
            ADD_FAILURE() << bad.what << ": accepted";
        } catch (const TrackFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << bad.what << ": " << message;
            EXPECT_NE(message.find(bad.message), std::string::npos) << bad.what << ": " << message;
        }
    }
}

TEST(TrackFile, RefusesANameThatIsNotItsFileOrNotPlain) {
    platform::testing::Sandbox sandbox;
    // The file is Other.json but the name inside is still "Ring", and that mismatch alone must be
    // refused.
    const std::string path = Write(sandbox.dataPath(), "Other", Ring(320).dump());
    EXPECT_THROW(TrackFile::Load(path), TrackFileError);
    EXPECT_THROW(TrackFile::Load(sandbox.dataPath() + "/Missing.json"), TrackFileError);
    for (const char* name : {"../Stages/01_s01", "a/b", "", "x y"}) EXPECT_THROW(TrackFile::PathOf("assets", name), TrackFileError) << name;
    EXPECT_EQ(TrackFile::PathOf("assets", "Harbour"), "assets/Tracks/Harbour.json");
}
