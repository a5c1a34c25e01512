#pragma once

#include "platform/runtime/Component.h"

namespace Tarvik {

/// The racing core's own currency purse, kept in the stored preference "Currency"; only the
/// race-reward rows add to it.
class PlayerData : public Component {
public:
    static constexpr const char* currencyKey = "Currency";
    static constexpr int startingCurrency = 100000;

    /// The purse; `startingCurrency` until something is stored.
    static int currency();
    /// Stores the purse.
    static void setCurrency(int value);
    /// Adds `amount` to the purse.
    static void AddCurrency(int amount);
};

}  // namespace Tarvik
