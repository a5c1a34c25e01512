#include "BikeFixture.h"

#include <cstdio>

namespace bike_test {

TEST_F(BikeTest, Explore) {
    MakeTrack();
    MakeBike();
    Steps(50);
    driver->motor = 1;
    float t100 = StepUntil([&] { return bike->currentSpeed() >= 100; }, 30);
    std::printf("0-100: %.2f s, z %.1f\n", t100, bike->transform()->position().z);
    StepUntil([] { return false; }, 15);
    std::printf("top: %.1f gear %d z %.1f y %.2f\n", bike->currentSpeed(), bike->currentGear, bike->transform()->position().z, bike->transform()->position().y);
    Vector3 e = bike->transform()->eulerAngles();
    std::printf("euler %.1f %.1f %.1f\n", e.x, e.y, e.z);
}

}  // namespace bike_test
