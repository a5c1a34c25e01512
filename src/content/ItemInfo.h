#pragma once

#include "platform/runtime/Event.h"
#include "platform/storage/AssetContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One bike of the garage: a designers' data asset (`assets/Items/*.json`) plus the
/// player's state of it (selected, owned, upgrade levels), read from and written to the
/// save store on every access.
class ItemInfo {
public:
    /// The unlock offers the garage shows while the bike is locked.
    enum class unlockModes : std::int32_t { video = 0, softCoins = 1, hardCoins = 2, videoPurchase = 3 };

    std::string id;
    std::string itemName;
    std::string key;
    bool selectedAtStart = false;
    bool unlockedAtStart = false;
    std::vector<unlockModes> unlockBy;
    int priceInCoins = 0;
    int priceInHardCoins = 0;
    int priceInVideos = 0;
    int speed = 0;
    std::string speedName;
    int idTransSpeedName = 0;
    std::string speedDescription;
    int idTransSpeedDesc = 0;
    int brakes = 0;
    std::string brakesName;
    int idTransBrakesName = 0;
    std::string brakesDescription;
    int idTransBrakesDesc = 0;
    int accel = 0;
    std::string accelName;
    int idTransAccelName = 0;
    std::string accelDescription;
    int idTransAccelDesc = 0;
    std::vector<int> priceTable{0, 50, 100, 150, 300, 500, 1200, 2500, 3000, 5000, 10000};
    std::vector<int> upgradeTable{0, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5};
    std::vector<int> timeTable{0, 20, 40, 120, 300, 1800, 3600, 10800, 18000, 28800, 43200};

    /// Raised with a bike id by SelectItem; every loaded bike stores whether it is that one.
    static Event<std::string> OnSelectItem;

    ItemInfo() = default;
    ItemInfo(const ItemInfo&) = delete;  // listeners hold its address
    ItemInfo& operator=(const ItemInfo&) = delete;

    bool selected() const;
    void setSelected(bool value);
    bool unlocked() const;
    void setUnlocked(bool value);
    int speedLevel() const;
    void setSpeedLevel(int value);
    int brakesLevel() const;
    void setBrakesLevel(int value);
    int accelLevel() const;
    void setAccelLevel(int value);

    /// Subscribes to OnSelectItem (the catalogue calls it once the bike is in place).
    void OnEnable();
    /// Unsubscribes from OnSelectItem.
    void OnDisable();

    /// Makes this bike the selected one.
    void SelectItem();
    /// Stores `selected` = (`_id` is this bike's id).
    void CheckSelectSkin(std::string _id);
    /// Raises OnSelectItem with `_id`.
    static void NotifySelectItem(const std::string& _id);

    /// Stat points gained by upgrade levels 0..`level` (clamped to the table).
    int CalculateUpgrade(int level) const;
    int GetUpgradeSpeed() const;
    int GetUpgradeBrakes() const;
    int GetUpgradeAccel() const;
    /// Base stat plus the upgrades bought: what the race uses.
    int GetCurrentSpeed() const;
    int GetCurrentBrakes() const;
    int GetCurrentAccel() const;
    /// Base stat fully upgraded: the limit of the stat bar.
    int GetTotalSpeed() const;
    int GetTotalBrakes() const;
    int GetTotalAccel() const;

    /// The member name of an unlock mode, as the assets write it.
    static std::string_view UnlockModeName(unlockModes mode);
    /// A bike from its data asset, over the defaults above. Throws AssetError.
    static std::unique_ptr<ItemInfo> FromJson(const nlohmann::json& json, AssetContext& context);

private:
    void ReadTexts(const nlohmann::json& json, AssetContext& context);
    void CheckTables(const AssetContext& context) const;
};
