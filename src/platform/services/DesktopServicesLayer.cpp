/*
 * Marks the layer as up and logs that once, however often it is asked.
 */
#include "platform/services/DesktopServicesLayer.h"

#include "platform/runtime/Debug.h"

void DesktopServicesLayer::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Debug::Log("mobile services layer initialized (desktop)");
}
