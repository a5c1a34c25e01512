/*
 * Applies the stored control scheme at start and changes it when a button is pressed. The three
 * public choices run through Choose, which switches the groups, repaints the buttons, stores the
 * scheme under two preference keys and reports it. The number in "TypeControl" is what Start reads
 * back.
 */
#include "inrace/ControlSelection.h"

#include "platform/runtime/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/uikit/Image.h"
#include "services/AnalyticsManager.h"

namespace {
constexpr int kTilt = 0, kTouch = 1, kNormal = 2;

// Groups and buttons that are not set are skipped, so a panel can wire just those it has.
void SetActive(GameObject* group, bool active) {
    if (group) group->SetActive(active);
}

void Paint(Image* button, const std::string& sprite) {
    if (button) button->setSprite(sprite);
}
}  // namespace

void ControlSelection::Start() {
    control = PlayerPrefs::GetInt("TypeControl", kTouch);
    // The race panel bypasses Choose, so opening it writes no preference and sends no event.
    if (name() == "Race Panel") {
        Show(control);
        return;
    }
    // Restoring through Choose also paints the buttons and rewrites both keys: a stored 7 ends up
    // as 1.
    switch (control) {
        case kTilt: Tilt(); break;
        case kNormal: Normal(); break;
        default: Touch(); break;  // a damaged value falls back to the default scheme
    }
}

void ControlSelection::Tilt() { Choose(kTilt, "Tilt"); }
void ControlSelection::Touch() { Choose(kTouch, "Touch"); }
void ControlSelection::Normal() { Choose(kNormal, "Joystick"); }

void ControlSelection::Show(int scheme) {
    SetActive(tilt, scheme == kTilt);
    SetActive(touch, scheme == kTouch);
    SetActive(normal, scheme == kNormal);
}

void ControlSelection::Choose(int scheme, const char* action) {
    Show(scheme);
    Paint(tiltBtn, scheme == kTilt ? red : blue);
    Paint(touchBtn, scheme == kTouch ? red : blue);
    Paint(normalBtn, scheme == kNormal ? red : blue);
    control = scheme;
    PlayerPrefs::SetInt("TypeControl", scheme);
    // The player's driver steers by tilt or by touch (joystick or buttons) from this key.
    PlayerPrefs::SetString("MobileControlType", scheme == kTilt ? "Tilt" : "Touch");
    if (AnalyticsManager::instance) AnalyticsManager::instance->SendEvent("ControlType", action, "", -1);
}
