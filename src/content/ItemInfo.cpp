/*
 * Builds bikes from JSON and keeps the player's progress for each one under save keys made of a
 * prefix and the bike's id. Selection travels through the static OnSelectItem event: SelectItem
 * stores its own flag, then raises the id, and each subscribed bike rewrites its flag by comparing
 * ids. A bike must therefore be enabled before it can follow another's selection, and disabled
 * before it is destroyed. Stats are derived on each call from the base value, the stored level and
 * upgradeTable, with sums held within the int range.
 */
#include "content/ItemInfo.h"

#include "core/SaveRecovery.h"
#include "platform/runtime/StaticState.h"

#include <algorithm>
#include <array>
#include <limits>

Event<std::string> ItemInfo::OnSelectItem;

namespace {

// The position is the enum's numeric value, so a new unlock mode needs its name at the matching
// index. The same names are accepted in the assets and returned by UnlockModeName.
constexpr std::array<std::string_view, 4> kUnlockModeNames{"video", "softCoins", "hardCoins", "videoPurchase"};

const bool registered = StaticState::Register([] { ItemInfo::OnSelectItem.Clear(); });

}  // namespace

bool ItemInfo::selected() const { return SaveRecovery::ReadBool("selected_" + id, selectedAtStart); }
void ItemInfo::setSelected(bool value) { SaveRecovery::Save("selected_" + id, value); }
bool ItemInfo::unlocked() const {
    // A bike selected at the start also counts as owned by default, so the initial selection is
    // never a locked bike unless a stored value says otherwise.
    return SaveRecovery::ReadBool("unlocked_" + id, unlockedAtStart || selectedAtStart);
}
void ItemInfo::setUnlocked(bool value) { SaveRecovery::Save("unlocked_" + id, value); }
int ItemInfo::speedLevel() const { return SaveRecovery::ReadInt("speedUpgrade_" + id, 0); }
void ItemInfo::setSpeedLevel(int value) { SaveRecovery::Save("speedUpgrade_" + id, value); }
int ItemInfo::brakesLevel() const { return SaveRecovery::ReadInt("brakesUpgrade_" + id, 0); }
void ItemInfo::setBrakesLevel(int value) { SaveRecovery::Save("brakesUpgrade_" + id, value); }
int ItemInfo::accelLevel() const { return SaveRecovery::ReadInt("accelUpgrade_" + id, 0); }
void ItemInfo::setAccelLevel(int value) { SaveRecovery::Save("accelUpgrade_" + id, value); }

void ItemInfo::OnEnable() { OnSelectItem.Subscribe(this, &ItemInfo::CheckSelectSkin); }
void ItemInfo::OnDisable() { OnSelectItem.Unsubscribe(this, &ItemInfo::CheckSelectSkin); }

// The chosen bike is written first so an interrupted selection still leaves one selected.
void ItemInfo::SelectItem() {
    setSelected(true);
    NotifySelectItem(id);
}
// Writes false as well as true, which is how the previously selected bike loses its flag. If the
// round is cut short, two bikes can both read as selected, and GuiManager::GetSelectedItem then
// takes the first in list order.
void ItemInfo::CheckSelectSkin(std::string _id) { setSelected(_id == id); }
void ItemInfo::NotifySelectItem(const std::string& _id) { OnSelectItem.Raise(_id); }

namespace {
// Base stat plus upgrades, saturated: a designer's huge number must not wrap a stat negative.
int StatPlus(int base, int gain) {
    // The addition is done in long long, because clamping an int sum would come after the
    // overflow.
    return int(std::clamp<long long>(static_cast<long long>(base) + gain, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}
}  // namespace

int ItemInfo::CalculateUpgrade(int level) const {
    long long sum = 0;  // designers' tables could overflow an int; saturate instead
    // The table holds gains per level, not totals. With the default table, level 2 gives 0 + 50 +
    // 45 = 95 and level 0 gives 0. A level past the end stops at the last entry, and a negative
    // level adds nothing.
    for (int i = 0; i <= level && i < int(upgradeTable.size()); ++i) sum += upgradeTable[std::size_t(i)];
    return int(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ItemInfo::GetUpgradeSpeed() const { return CalculateUpgrade(speedLevel()); }
int ItemInfo::GetUpgradeBrakes() const { return CalculateUpgrade(brakesLevel()); }
int ItemInfo::GetUpgradeAccel() const { return CalculateUpgrade(accelLevel()); }
int ItemInfo::GetCurrentSpeed() const { return StatPlus(speed, GetUpgradeSpeed()); }
int ItemInfo::GetCurrentBrakes() const { return StatPlus(brakes, GetUpgradeBrakes()); }
int ItemInfo::GetCurrentAccel() const { return StatPlus(accel, GetUpgradeAccel()); }
// The table size is one past the last index, and the loop's bound absorbs it, so all entries are
// summed. The default table yields 275 points above the base stat.
int ItemInfo::GetTotalSpeed() const { return StatPlus(speed, CalculateUpgrade(int(upgradeTable.size()))); }
int ItemInfo::GetTotalBrakes() const { return StatPlus(brakes, CalculateUpgrade(int(upgradeTable.size()))); }
int ItemInfo::GetTotalAccel() const { return StatPlus(accel, CalculateUpgrade(int(upgradeTable.size()))); }

// The at() call throws std::out_of_range for a value outside the four modes instead of reading
// past the array.
std::string_view ItemInfo::UnlockModeName(unlockModes mode) { return kUnlockModeNames.at(std::size_t(mode)); }

std::unique_ptr<ItemInfo> ItemInfo::FromJson(const nlohmann::json& json, AssetContext& context) {
    context.WarnUnknownFields(
        json, {"id", "itemName", "key", "selectedAtStart", "unlockedAtStart", "unlockBy", "priceInCoins",
               "priceInHardCoins", "priceInVideos", "speed", "speedName", "idTransSpeedName", "speedDescription",
               "idTransSpeedDesc", "brakes", "brakesName", "idTransBrakesName", "brakesDescription",
               "idTransBrakesDesc", "accel", "accelName", "idTransAccelName", "accelDescription",
               "idTransAccelDesc", "priceTable", "upgradeTable", "timeTable"});
    // Fields start at the defaults declared in the class, and an optional field missing from the
    // asset keeps its default.
    auto item = std::make_unique<ItemInfo>();
    context.Required(json, "id", item->id);
    if (item->id.empty()) context.Fail("id", "must not be empty (it names the bike's save files)");
    context.Optional(json, "itemName", item->itemName);
    context.Required(json, "key", item->key);
    context.Optional(json, "selectedAtStart", item->selectedAtStart);
    context.Optional(json, "unlockedAtStart", item->unlockedAtStart);
    context.OptionalEnumList(json, "unlockBy", item->unlockBy, std::span<const std::string_view>(kUnlockModeNames));
    context.Optional(json, "priceInCoins", item->priceInCoins);
    context.Optional(json, "priceInHardCoins", item->priceInHardCoins);
    context.Optional(json, "priceInVideos", item->priceInVideos);
    context.Required(json, "speed", item->speed);
    context.Required(json, "brakes", item->brakes);
    context.Required(json, "accel", item->accel);
    item->ReadTexts(json, context);
    context.Optional(json, "priceTable", item->priceTable);
    context.Optional(json, "upgradeTable", item->upgradeTable);
    context.Optional(json, "timeTable", item->timeTable);
    // Runs after all three tables are read, since it compares their sizes. An asset that replaces
    // only upgradeTable with, say, six entries is rejected, because the other two still have their
    // eleven defaults.
    item->CheckTables(context);
    return item;
}

void ItemInfo::ReadTexts(const nlohmann::json& json, AssetContext& context) {
    context.Optional(json, "speedName", speedName);
    context.Optional(json, "idTransSpeedName", idTransSpeedName);
    context.Optional(json, "speedDescription", speedDescription);
    context.Optional(json, "idTransSpeedDesc", idTransSpeedDesc);
    context.Optional(json, "brakesName", brakesName);
    context.Optional(json, "idTransBrakesName", idTransBrakesName);
    context.Optional(json, "brakesDescription", brakesDescription);
    context.Optional(json, "idTransBrakesDesc", idTransBrakesDesc);
    context.Optional(json, "accelName", accelName);
    context.Optional(json, "idTransAccelName", idTransAccelName);
    context.Optional(json, "accelDescription", accelDescription);
    context.Optional(json, "idTransAccelDesc", idTransAccelDesc);
}

// The garage reads entry L+1 of all three tables for the next upgrade of a stat at level L.
void ItemInfo::CheckTables(const AssetContext& context) const {
    const std::pair<const char*, const std::vector<int>*> tables[] = {
        {"priceTable", &priceTable}, {"upgradeTable", &upgradeTable}, {"timeTable", &timeTable}};
    for (const auto& [name, table] : tables) {
        // The empty test comes first because front() on an empty vector is undefined. A zero at
        // entry 0 means that a bike without upgrades gains nothing in CalculateUpgrade.
        if (table->empty() || table->front() != 0) context.Fail(name, "entry 0 (level 0) must be 0");
        // One index addresses all three tables, so a shorter one would leave a level without a
        // price, gain or time.
        if (table->size() != upgradeTable.size())
            context.Fail(name, "must have as many entries as upgradeTable (" + std::to_string(upgradeTable.size()) + ")");
    }
}
