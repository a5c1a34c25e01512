/*
 * Checks that a toggle starts on and that onValueChanged is raised by real changes made through
 * setIsOn, not by the silent setter.
 */
#include "platform/uikit/Toggle.h"

#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;

TEST(Toggle, RaisesOnlyOnChangeAndNotWithoutNotify) {
    Sandbox sandbox;
    auto* toggle = GameObject::Create("Toggle")->AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.Subscribe([&](bool value) { seen.push_back(value); });
    EXPECT_TRUE(toggle->isOn());
    // Already on, so this raises nothing; the next call does.
    toggle->setIsOn(true);
    toggle->setIsOn(false);
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(seen, std::vector<bool>{false});
}
