/*
 * Checks that StatsSetter adds an item's stats on top of a bike's own values. One test sets the
 * stats by hand and calls Apply, which pins the scaling; the other goes through enabling the
 * component, which takes the stats from the item GuiManager reports as selected.
 */
#include "garage/StatsSetter.h"

#include "content/ItemInfo.h"
#include "core/GuiManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <gtest/gtest.h>

namespace {

class StatsSetterTest : public ::testing::Test {
protected:
    platform::testing::Sandbox sandbox;
    GameObject* racer = GameObject::Create("Racer");
    Tarvik::Motorbike_Controller* bike = racer->AddComponent<Tarvik::Motorbike_Controller>();

    // Set before a StatsSetter is added, because adding one already looks up the selected item in
    // the assets.
    StatsSetterTest() { Resources::setRoot(REDLINE_ASSETS_DIR); }
};

TEST_F(StatsSetterTest, ApplyAddsScaledStatsWithWholeDivisionOfSpeed) {
    struct Case { int speed, brakes, accel; float top, brakeForce, boost; };
    // Speed counts a quarter in whole numbers: 150 / 4 gives 37, so 187; 3 / 4 gives 0; -7 / 4
    // rounds toward zero to -1, so 149. Brakes count tenfold (5 gives 50) and acceleration double
    // (7 gives 14).
    const Case cases[] = {{0, 5, 7, 150, 8050, 2014}, {150, 0, 0, 187, 8000, 2000}, {3, 0, 0, 150, 8000, 2000},
                          {-7, 0, 0, 149, 8000, 2000}};
    for (const Case& c : cases) {
        auto* bikeOf = GameObject::Create("Bike")->AddComponent<Tarvik::Motorbike_Controller>();
        auto* stats = bikeOf->gameObject()->AddComponent<StatsSetter>();  // adds the selected bike once
        stats->cc = bikeOf;
        // Adding the component has already raised these values, so the base numbers are put back
        // before Apply is measured.
        bikeOf->topSpeed = 150, bikeOf->brakeForce = 8000, bikeOf->boost = 2000;
        stats->speed = c.speed, stats->brakes = c.brakes, stats->accel = c.accel;
        stats->Apply();
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(bikeOf->topSpeed, c.top);
        EXPECT_EQ(bikeOf->brakeForce, c.brakeForce);
        EXPECT_EQ(bikeOf->boost, c.boost);
    }
}

TEST_F(StatsSetterTest, EnablingAddsTheSelectedBikesCurrentStatsEveryTime) {
    ItemInfo* selected = GuiManager::GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    auto* stats = racer->AddComponent<StatsSetter>();
    EXPECT_EQ(stats->cc, bike);
    EXPECT_EQ(stats->speed, selected->GetCurrentSpeed());
    EXPECT_EQ(stats->brakes, selected->GetCurrentBrakes());
    EXPECT_EQ(stats->accel, selected->GetCurrentAccel());
    EXPECT_EQ(bike->topSpeed, 150.0f + static_cast<float>(selected->GetCurrentSpeed() / 4));
    stats->setEnabled(false);
    stats->setEnabled(true);
    // Disabling does not take the bonus back, so enabling again stacks a second one. Boost gains
    // twice the acceleration each time, hence the factor 4.
    EXPECT_EQ(bike->topSpeed, 150.0f + 2.0f * static_cast<float>(selected->GetCurrentSpeed() / 4));
    EXPECT_EQ(bike->boost, 2000.0f + 4.0f * static_cast<float>(selected->GetCurrentAccel()));
}

}  // namespace
