/*
 * Exercises the asset loader against real files in the sandbox's data folder. SetUp creates an
 * assets folder there and points Resources at it before a test body writes or loads anything. The
 * tests then load by folder or by a path without extension, and check both the returned value and
 * the error logged for what was refused. Prefabs differ: they come from PrefabRegistry, and no
 * file is written for them.
 */
#include "platform/storage/Resources.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::testing::Sandbox;

namespace {

struct Sample {
    std::string id;
    int laps = 2;
    std::vector<float> times;

    // Has no error branch of its own: bad fields are reported through the context, and the first
    // test expects such samples to be left out. An absent optional field keeps its default, so
    // laps stays 2.
    static std::unique_ptr<Sample> FromJson(const nlohmann::json& json, AssetContext& context) {
        auto sample = std::make_unique<Sample>();
        context.Required(json, "id", sample->id);
        context.Optional(json, "laps", sample->laps);
        context.Optional(json, "times", sample->times);
        return sample;
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = sandbox_.dataPath() + "/assets";
        std::filesystem::create_directories(root_ + "/Stages");
        Resources::setRoot(root_);
    }
    void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a load reads it. Binary mode keeps the bytes exactly as given.
        std::ofstream(root_ + "/" + path, std::ios::binary) << text;
    }

    Sandbox sandbox_;
    std::string root_;
};

}  // namespace

TEST_F(ResourcesTest, LoadAllIsInFileNameOrderAndRefusesBrokenAssetsOnly) {
    Write("Stages/10_c.json", R"({"id": "c"})");
    Write("Stages/02_b.json", R"({"id": "b", "laps": 4, "times": [1.5, 2]})");
    Write("Stages/01_a.json", R"({"id": "a"} // a comment is allowed)");
    Write("Stages/03_missing.json", R"({"laps": 3})");
    Write("Stages/04_type.json", R"({"id": "d", "laps": "three"})");
    Write("Stages/05_element.json", R"({"id": "e", "times": [1, "x"]})");
    Write("Stages/06_syntax.json", R"({"id": )");
    Write("Stages/07_array.json", R"([1, 2])");
    // 1e300 is valid JSON but far beyond the largest float, about 3.4e38.
    Write("Stages/08_huge.json", R"({"id": "h", "times": [1e300]})");
    Write("Stages/notes.txt", "not an asset");

    auto loaded = Resources::LoadAll<Sample>("Stages");

    // Nine .json files less six refused ones leave three; notes.txt is passed over.
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0]->id, "a");
    EXPECT_EQ(loaded[1]->id, "b");
    EXPECT_EQ(loaded[1]->laps, 4);
    EXPECT_EQ(loaded[1]->times, (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(loaded[2]->id, "c");
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "03_missing.json: field \"id\": missing"));
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "04_type.json: field \"laps\": expected a whole number"));
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "05_element.json: field \"times[1]\""));
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "06_syntax.json"));
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "07_array.json"));
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "08_huge.json: field \"times[0]\": number 1e+300 is outside"));
}

TEST_F(ResourcesTest, MissingFolderLoadsNothingWithAMessage) {
    EXPECT_TRUE(Resources::LoadAll<Sample>("Items").empty());
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "Items"));
}

TEST_F(ResourcesTest, TextAssetsByPathWithoutExtension) {
    std::filesystem::create_directories(root_ + "/Languages");
    // The literal is split because the hex escape would otherwise swallow the digit 1. The three
    // bytes are a UTF-8 byte order mark, which the loaded text must not contain.
    Write("Languages/GameMessages.txt", "\xEF\xBB\xBF" "1;Play;Jugar");
    EXPECT_EQ(Resources::LoadText("Languages/GameMessages"), "1;Play;Jugar");
    EXPECT_EQ(Resources::LoadText("RacerNames"), std::nullopt);
}

TEST_F(ResourcesTest, JsonAssetByPath) {
    Write("Stages/01_a.json", R"({"id": "a"})");
    EXPECT_EQ(Resources::LoadJson("Stages/01_a")->at("id"), "a");
    EXPECT_EQ(Resources::LoadJson("Stages/none"), std::nullopt);
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "none.json"));
}

TEST_F(ResourcesTest, PrefabsByPath) {
    const Prefab* storm = PrefabRegistry::Register("PlayerVehicles/Storm", [] { return GameObject::Create("Storm"); });
    EXPECT_EQ(Resources::LoadPrefab("PlayerVehicles/Storm"), storm);
    EXPECT_EQ(Resources::LoadPrefab("PlayerVehicles/Nope"), nullptr);
    EXPECT_TRUE(sandbox_.Logged(LogType::Error, "PlayerVehicles/Nope"));
}
