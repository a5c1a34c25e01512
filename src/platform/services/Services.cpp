/*
 * Owns one slot per service and fills an empty one with its desktop form when that service is
 * asked for. The accessors go through OrDesktop and return a reference to the object in the slot,
 * so a reference held across Reset or a later set call dangles.
 */
#include "platform/services/Services.h"

#include "platform/runtime/StaticState.h"
#include "platform/services/DesktopAnalyticsService.h"
#include "platform/services/DesktopGameServicesFacility.h"
#include "platform/services/DesktopSecondAnalyticsService.h"
#include "platform/services/DesktopServicesLayer.h"
#include "platform/services/DesktopUrlOpener.h"

std::unique_ptr<AnalyticsService> Services::analytics_;
std::unique_ptr<SecondAnalyticsService> Services::second_;
std::unique_ptr<ServicesLayer> Services::layer_;
std::unique_ptr<GameServicesFacility> Services::games_;
std::unique_ptr<UrlOpener> Services::url_;

namespace {
const bool registered = StaticState::Register([] { Services::Reset(); });

// Base is deduced from the slot, so a caller names only the desktop type. A slot that was set to
// null counts as empty and is filled again here.
template <typename Desktop, typename Base>
Base& OrDesktop(std::unique_ptr<Base>& slot) {
    if (!slot) slot = std::make_unique<Desktop>();
    return *slot;
}
}  // namespace

AnalyticsService& Services::analytics() { return OrDesktop<DesktopAnalyticsService>(analytics_); }
SecondAnalyticsService& Services::secondAnalytics() { return OrDesktop<DesktopSecondAnalyticsService>(second_); }
ServicesLayer& Services::layer() { return OrDesktop<DesktopServicesLayer>(layer_); }
GameServicesFacility& Services::gameServices() { return OrDesktop<DesktopGameServicesFacility>(games_); }
UrlOpener& Services::urlOpener() { return OrDesktop<DesktopUrlOpener>(url_); }

// Leaves the slots empty instead of building anything; the next accessor call creates a new
// desktop object.
void Services::Reset() {
    analytics_.reset();
    second_.reset();
    layer_.reset();
    games_.reset();
    url_.reset();
}
