/*
 * Checks the analytics components against scripted services that record their calls, and the
 * desktop service against the file it appends to. The fixture installs a recording service and
 * then creates the manager; its tests call the manager or press a button and read what arrived in
 * service->events. The remaining tests set up their own sandbox and services. Where a whole output
 * line is compared, the clock is first set to a fixed moment.
 */
#include "platform/runtime/Clock.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/DesktopAnalyticsService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/services/ScriptedSecondAnalyticsService.h"
#include "platform/services/ScriptedServicesLayer.h"
#include "platform/services/Services.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Button.h"
#include "services/AnalyticsButton.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsServiceInitializer.h"
#include "services/ServicesLayerInitializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
using Parameters = AnalyticsParameters;

// Members are built in the order they are declared, so the sandbox exists before the service and
// the service before the manager; keep that order. Both pointers only observe: the service was
// handed over in a unique_ptr, and the fixture deletes neither.
struct AnalyticsFixture : ::testing::Test {
    platform::testing::Sandbox sandbox;
    ScriptedAnalyticsService* service = Services::setAnalytics(std::make_unique<ScriptedAnalyticsService>());
    AnalyticsManager* manager = GameObject::Create("Analytics")->AddComponent<AnalyticsManager>();
};

TEST_F(AnalyticsFixture, SendEventAddsLabelAndValueOnlyWhenGiven) {
    struct Case {
        std::string label;
        int value;
        Parameters expected;
    };
    // An empty label and a negative value both mean "not given". Zero is a real value and must be
    // sent, which is why the second case expects it and the first and last do not.
    const Case cases[] = {
        {"", -1, {{"action", "Later"}}},
        {"", 0, {{"action", "Later"}, {"value", 0}}},
        {"px", 3, {{"action", "Later"}, {"label", "px"}, {"value", 3}}},
        {"px", -7, {{"action", "Later"}, {"label", "px"}}},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty record, so the size check and events[0] refer to this
        // case alone.
        service->events.clear();
        manager->SendEvent("RateMe", "Later", c.label, c.value);
        ASSERT_EQ(service->events.size(), 1u);
        EXPECT_EQ(service->events[0].name, "RateMe");
        EXPECT_EQ(service->events[0].parameters, c.expected) << "label '" << c.label << "' value " << c.value;
    }
}

TEST_F(AnalyticsFixture, OtherShapesKeepTheirParameterOrder) {
    manager->SendScreen("Garage");
    manager->SendTransaction("GPA.1", "No Ads", "EUR", 1.99f);
    manager->SendItem("storm", "Storm", "bike", 500.0f);
    manager->SendSocial("share", "mail", "friend");
    ASSERT_EQ(service->events.size(), 4u);
    // The screen's name becomes part of the event name and leaves the parameters empty, whereas a
    // transaction has a fixed name and carries its details as parameters.
    EXPECT_EQ(service->events[0].name, "Screen - Garage");
    EXPECT_TRUE(service->events[0].parameters.empty());
    EXPECT_EQ(service->events[1].name, "Transaction");
    EXPECT_EQ(service->events[1].parameters,
              (Parameters{{"orderID", "GPA.1"}, {"orderName", "No Ads"}, {"currency", "EUR"}, {"revenue", 1.99f}}));
    EXPECT_EQ(service->events[2].parameters,
              (Parameters{{"itemId", "storm"}, {"itemName", "Storm"}, {"type", "bike"}, {"price", 500.0f}}));
    EXPECT_EQ(service->events[3].parameters,
              (Parameters{{"action", "share"}, {"network", "mail"}, {"target", "friend"}}));
}

TEST_F(AnalyticsFixture, ManagerPublishesItselfSurvivesAndClearsWhenDestroyed) {
    EXPECT_EQ(AnalyticsManager::instance, manager);
    // The message is looked for only after a frame, so the manager is free to log it in its first
    // frame rather than on creation.
    sandbox.StepFrames(1);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "Analytics initialized"));
    Object::Destroy(manager->gameObject());
    // Another frame runs before the pointer is checked, which leaves room for a destruction that
    // is carried out later than the call.
    sandbox.StepFrames(1);
    EXPECT_EQ(AnalyticsManager::instance, nullptr);
}

TEST_F(AnalyticsFixture, ButtonSendsItsConfiguredEventOnEveryPress) {
    GameObject* object = GameObject::Create("Rate");
    auto* button = object->AddComponent<Button>();
    // The Button is already on the object at this point. The test never sets the `button` field,
    // so the component has to find its sibling by itself.
    auto* analyticsButton = object->AddComponent<AnalyticsButton>();
    analyticsButton->category = "Menu";
    analyticsButton->action = "Open Store";
    EXPECT_EQ(analyticsButton->button, button);
    button->Press();
    // Two presses must give two events, so the handler may not detach after the first. Label and
    // value were left at their defaults, and these have to count as not given, because only the
    // action is expected.
    button->Press();
    ASSERT_EQ(service->events.size(), 2u);
    EXPECT_EQ(service->events[1].name, "Menu");
    EXPECT_EQ(service->events[1].parameters, (Parameters{{"action", "Open Store"}}));
}

TEST(AnalyticsInitializers, LayerStartsOnceAndSecondServiceStarts) {
    platform::testing::Sandbox sandbox;
    auto* layer = Services::setLayer(std::make_unique<ScriptedServicesLayer>());
    auto* second = Services::setSecondAnalytics(std::make_unique<ScriptedSecondAnalyticsService>());
    GameObject::Create("A")->AddComponent<ServicesLayerInitializer>();
    // Two initializers on separate objects share one layer. The second must notice that it has
    // been started, or the count below would be 2.
    GameObject::Create("B")->AddComponent<ServicesLayerInitializer>();
    GameObject::Create("C")->AddComponent<AnalyticsServiceInitializer>();
    EXPECT_EQ(layer->initializeCalls, 1);
    EXPECT_EQ(second->initializeCalls, 1);
}

TEST(DesktopAnalytics, AppendsOneJsonLinePerEventAtTheClockTime) {
    platform::testing::Sandbox sandbox;
    const DateTime moment = *DateTime::FromLocal(2026, 3, 14, 9, 26, 53);
    Clock::Set(moment);
    DesktopAnalyticsService service;
    ASSERT_TRUE(service.CustomEvent("Duplicate", {{"action", "Duplicate Reward"}, {"label", "coins"}, {"value", 2}}));
    ASSERT_TRUE(service.CustomEvent("Item", {{"price", 0.1f}}));
    ASSERT_TRUE(service.CustomEvent("Screen - Menu"));

    // The service is still alive while the file is read, so each event has to be on disk by the
    // time CustomEvent returns.
    std::ifstream file(sandbox.dataPath() + "/analytics.jsonl");
    std::string first, second, third, extra;
    ASSERT_TRUE(std::getline(file, first) && std::getline(file, second) && std::getline(file, third));
    // A fourth read must fail, which proves that there is exactly one line for each event.
    EXPECT_FALSE(std::getline(file, extra));
    const std::string t = "{\"t\":\"" + moment.ToIsoString() + "\",";
    EXPECT_EQ(first, t + R"("name":"Duplicate","params":{"action":"Duplicate Reward","label":"coins","value":2}})");
    // The float has to be written in its short form. Widened to double, 0.1f would print as about
    // 0.10000000149.
    EXPECT_EQ(second, t + R"("name":"Item","params":{"price":0.1}})");
    // An event without parameters still carries an empty "params" object, so each line has the
    // same three keys.
    EXPECT_EQ(third, t + R"("name":"Screen - Menu","params":{}})");
}

TEST(DesktopAnalytics, UnwritableFileIsReportedOnceAndNotFatal) {
    platform::testing::Sandbox sandbox;
    // A folder cannot be opened as a file for writing, so every append fails without any change to
    // permissions.
    std::filesystem::create_directory(sandbox.dataPath() + "/analytics.jsonl");  // a folder in the file's place
    DesktopAnalyticsService service;
    EXPECT_FALSE(service.CustomEvent("A"));
    EXPECT_FALSE(service.CustomEvent("B"));
    int warnings = 0;
    // Adds one for each log line that names the file. Both calls above return false, but only the
    // first failure may be logged.
    for (const auto& line : sandbox.Logs()) warnings += line.text.find("analytics.jsonl") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}
}  // namespace
