/*
 * Initializes the shared services layer at Awake, unless that has already happened.
 */
#include "services/ServicesLayerInitializer.h"

#include "platform/services/Services.h"
#include "platform/services/ServicesLayer.h"

void ServicesLayerInitializer::Awake() {
    ServicesLayer& layer = Services::layer();
    if (!layer.IsInitialized()) layer.Initialize();
}
