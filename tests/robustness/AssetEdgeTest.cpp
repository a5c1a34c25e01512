#include "robustness/FileBytes.h"

#include "core/GuiManager.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

// The two faults the asset fuzz found, each pinned down by the smallest asset that shows it.
namespace {
void PlantItems(const std::string& root, const std::vector<std::string>& texts) {
    std::filesystem::create_directories(root + "/Items");
    for (std::size_t i = 0; i < texts.size(); ++i)
        FileBytes::Write(root + "/Items/0" + std::to_string(i) + "_bike.json", texts[i]);
    Resources::setRoot(root);
}

std::string Bike(const std::string& id, long long speed) {
    return R"({"id": ")" + id + R"(", "key": "K", "speed": )" + std::to_string(speed) + R"(, "brakes": 1, "accel": 1})";
}
}  // namespace

// A base stat near the top of the int range plus the upgrade table's 275 points must not
// overflow (undefined behaviour; the sanitizer build stops there): refuse the asset, or
// keep the sums in range.
TEST(AssetEdge, HugeBaseStatIsRefusedOrItsTotalsStayInRange) {
    platform::testing::Sandbox sandbox;
    PlantItems(sandbox.dataPath() + "/assets", {Bike("big", INT_MAX)});
    auto& items = GuiManager::items();
    if (items.empty()) {
        EXPECT_TRUE(sandbox.Logged(LogType::Error, "speed"));
        return;
    }
    EXPECT_GE(items[0]->GetTotalSpeed(), items[0]->speed);
    EXPECT_GE(items[0]->GetCurrentSpeed(), items[0]->speed);
}

// Two bikes with one id share every save key (selecting one selects both): say so.
TEST(AssetEdge, DuplicateBikeIdIsReported) {
    platform::testing::Sandbox sandbox;
    PlantItems(sandbox.dataPath() + "/assets", {Bike("twin", 100), Bike("twin", 200)});
    auto& items = GuiManager::items();
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "twin") || sandbox.Logged(LogType::Warning, "twin"))
        << items.size() << " bikes loaded, no message about the shared id";
}
