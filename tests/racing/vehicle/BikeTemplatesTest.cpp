/*
 * Checks the bike templates and the JSON settings behind them. The first test registers the
 * templates, builds a player and an opponent from the prefab registry for each returned key, and
 * inspects the object tree the ride code relies on. The others feed settings to the JSON reader
 * directly and then through a file on disk. Together they pin one rule: absent fields keep their
 * defaults, while one bad field refuses the whole input.
 */
#include "BikeFixture.h"

#include "platform/runtime/PrefabRegistry.h"
#include "racing/vehicle/ChildCameraPosition.h"
#include "racing/vehicle/Wheels.h"
#include "racing/vehicle/templates/ModelMesh.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace bike_test {

TEST_F(BikeTest, EveryBikeHasAPlayerAndAnOpponentTemplate) {
    auto keys = Tarvik::BikeTemplates::Register();
    // The comparison covers order as well as content, so a new bike must be added here at its
    // place in the returned list.
    EXPECT_EQ(keys, (std::vector<std::string>{"Blaze", "Ghost", "Nova", "Storm", "Titan", "Viper"}));
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        GameObject* player = Object::Instantiate(PrefabRegistry::Find("PlayerVehicles/" + key), {}, {});
        GameObject* opponent = Object::Instantiate(PrefabRegistry::Find("OpponentVehicles/" + key), {}, {});
        // Stops the test here, because the lines below dereference both objects.
        ASSERT_TRUE(player && opponent);
        EXPECT_EQ(player->tag, "Player");
        EXPECT_EQ(opponent->tag, "Opponent");
        auto* bikeOf = player->GetComponent<Tarvik::Motorbike_Controller>();
        ASSERT_NE(bikeOf, nullptr);
        EXPECT_TRUE(bikeOf->enableNitro);
        EXPECT_EQ(player->GetComponentsInChildren<Tarvik::Wheels>().size(), 2u);
        EXPECT_TRUE(bikeOf->chassis && bikeOf->handlebars && bikeOf->brakelightGroup && bikeOf->nitroGroup);
        EXPECT_TRUE(bikeOf->engineAudioSource && bikeOf->nitroAudioSource && player->GetComponent<Rigidbody>());
        EXPECT_NE(player->transform()->Find("Chassis/Rider"), nullptr);
        auto cameras = player->GetComponentsInChildren<Tarvik::ChildCameraPosition>();
        // The size has to be asserted first: the next two checks index the list, and they also fix
        // the order of the cameras, first person before fixed.
        ASSERT_EQ(cameras.size(), 2u);
        EXPECT_EQ(cameras[0]->mode, Tarvik::CameraMode::FirstPerson);
        EXPECT_EQ(cameras[1]->mode, Tarvik::CameraMode::Fixed);
        for (auto* mesh : player->GetComponentsInChildren<Tarvik::ModelMesh>(true))
            for (auto index : mesh->triangles) ASSERT_LT(index, mesh->vertices.size());
    }
    // Read after the loop, so an error logged while building any of the bikes fails the test, even
    // if its tree looked complete.
    for (const auto& line : sandbox.Logs()) EXPECT_NE(line.type, LogType::Error) << line.text;
}

TEST_F(BikeTest, BikeDataReadsOverTheDefaults) {
    std::string error;
    auto data = Tarvik::BikeData::FromJson(nlohmann::json::parse(R"({"topSpeed": 170, "numberOfGears": 5})"), error);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->topSpeed, 170);
    EXPECT_EQ(data->numberOfGears, 5);
    EXPECT_EQ(data->boost, 2000);  // untouched default
}

TEST_F(BikeTest, BrokenBikeDataIsRefusedNamingTheField) {
    // Covers a count below two, a fraction, a wrong type, a negative mass, a colour with too few
    // parts, a misspelt key and a top level that is no object. The misspelt key shows that unknown
    // names are refused, not skipped.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"numberOfGears": 1})", "numberOfGears"}, {R"({"numberOfGears": 2.5})", "numberOfGears"},
        {R"({"topSpeed": "fast"})", "topSpeed"},      {R"({"mass": -3})", "mass"},
        {R"({"color": [1, 0]})", "color"},             {R"({"topSpeeed": 150})", "topSpeeed"},
        {R"([1, 2])", "one object"},
    };
    for (const auto& [text, field] : cases) {
        std::string error;
        EXPECT_FALSE(Tarvik::BikeData::FromJson(nlohmann::json::parse(text), error)) << text;
        EXPECT_NE(error.find(field), std::string::npos) << error;
    }
}

TEST_F(BikeTest, ARefusedBikeFileIsLoggedWithItsPathAndTheBikeKeepsTheDefaults) {
    std::filesystem::create_directories(sandbox.dataPath() + "/assets/Bikes");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(sandbox.dataPath() + "/assets/Bikes/Broken.json") << R"({"numberOfGears": 1, "topSpeed": 99})";
    Resources::setRoot(sandbox.dataPath() + "/assets");
    Tarvik::BikeData data = Tarvik::BikeData::Load("Broken");
    EXPECT_EQ(data.numberOfGears, 6);
    // The file's 99 is a valid speed, yet the default 150 stands: nothing is taken from a refused
    // file.
    EXPECT_EQ(data.topSpeed, 150);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "Bikes/Broken.json refused (numberOfGears"));
}

}  // namespace bike_test
