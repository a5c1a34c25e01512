/*
 * Keeps the player's balances, level and experience, the lazily loaded bike and stage lists, and
 * the end-of-race steps. Balance setters save first and then raise a change event, so listeners
 * that read the value back get the new one. Experience also passes through CheckLevelUp, which may
 * turn it into levels. EndGame takes the stage left by StageManager, converts the position to
 * stars, lets the stage pay and unlock, and then announces the result. Reset returns this static
 * state to its starting values and drops both lists, which are loaded again on next use.
 */
#include "core/GuiManager.h"

#include "career/ReOpenSeason.h"
#include "career/StageManager.h"
#include "core/SaveRecovery.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/Resources.h"

#include <cmath>
#include <limits>
#include <set>

EventHandler GuiManager::OnChangeCoins;
EventHandler GuiManager::OnChangeHardCoins;
EventHandler GuiManager::OnChangePlayerLevel;
EventHandler GuiManager::OnChangePlayerPx;
EventHandler GuiManager::OnChangeGas;
EventHandler2Int GuiManager::OnEndGame;
int GuiManager::maxGasAmount = 10;
GameModes GuiManager::currentGameMode = GameModes::None;
bool GuiManager::isFinished = false;
int GuiManager::quickRacePx = 20;
int GuiManager::quickRaceCoins = 50;
std::optional<GuiManager::ItemList> GuiManager::itemsR;
std::optional<GuiManager::StageList> GuiManager::stagesR;
bool GuiManager::checkingLevelUp = false;

namespace {
const bool registered = StaticState::Register([] { GuiManager::Reset(); });

void Disable(std::optional<GuiManager::ItemList>& list) {
    if (list)
        for (auto& item : *list) item->OnDisable();
}
}  // namespace

int GuiManager::coins() { return SaveRecovery::ReadInt("coins", 0); }
void GuiManager::setCoins(int value) {
    SaveRecovery::Save("coins", value);
    NotifyChangeCoins();
}
int GuiManager::hardCoins() { return SaveRecovery::ReadInt("hardCoins", 0); }
void GuiManager::setHardCoins(int value) {
    SaveRecovery::Save("hardCoins", value);
    NotifyChangeHardCoins();
}
// With nothing stored, the player starts with a full tank as given by maxGasAmount.
int GuiManager::gasAmount() { return SaveRecovery::ReadInt("gasAmount", maxGasAmount); }
void GuiManager::setGasAmount(int value) {
    SaveRecovery::Save("gasAmount", value);
    NotifyChangeGas();
}
int GuiManager::playerLevel() { return SaveRecovery::ReadInt("playerLevel", 1); }
void GuiManager::setPlayerLevel(int value) { WritePlayerLevel(value); }
int GuiManager::playerPx() { return SaveRecovery::ReadInt("playerPx", 0); }
void GuiManager::setPlayerPx(int value) {
    WritePlayerPx(value);
    CheckLevelUp();
}

bool GuiManager::WritePlayerLevel(int value) {
    // The save result is passed back so that CheckLevelUp can stop on failure; the event is raised
    // in both cases.
    bool saved = SaveRecovery::Save("playerLevel", value);
    NotifyChangePlayerLevel();
    return saved;
}

bool GuiManager::WritePlayerPx(int value) {
    bool saved = SaveRecovery::Save("playerPx", value);
    NotifyChangePlayerPx();
    return saved;
}

namespace {
// Two definitions with one id would share every save key; the later file is refused.
template <typename T>
std::vector<std::unique_ptr<T>> LoadUniqueIds(const std::string& folder) {
    std::set<std::string> ids;
    return Resources::LoadAll<T>(folder, [&ids](const nlohmann::json& json, AssetContext& context) {
        auto loaded = T::FromJson(json, context);
        // The set's insert reports false for an id seen before. The set is captured by reference
        // and shared by all files of this one load.
        if (!ids.insert(loaded->id).second) context.Fail("id", "\"" + loaded->id + "\" is already used by an earlier file");
        return loaded;
    });
}
}  // namespace

GuiManager::ItemList& GuiManager::items() {
    if (!itemsR) setItems(LoadUniqueIds<ItemInfo>("Items"));
    return *itemsR;
}

void GuiManager::setItems(ItemList list) {
    // The old bikes unsubscribe before the assignment destroys them; otherwise OnSelectItem would
    // keep listeners at dead addresses.
    Disable(itemsR);
    itemsR = std::move(list);
    // Subscribing comes last, when the bikes are in the stored list. Moving the list moves only
    // the owning pointers, so the addresses of the bikes stay the same.
    for (auto& item : *itemsR) item->OnEnable();
}

GuiManager::StageList& GuiManager::stages() {
    if (!stagesR) setStages(LoadUniqueIds<StageInfo>("Stages"));
    return *stagesR;
}

void GuiManager::setStages(StageList list) {
    // Links are resolved before the move, while the parameter still holds the stages. They stay
    // valid afterwards because the stage objects themselves do not move.
    StageInfo::ResolveUnlocks(list);
    stagesR = std::move(list);
}

ItemInfo* GuiManager::GetSelectedItem() {
    for (auto& item : items())
        if (item->selected()) return item.get();
    return nullptr;
}

ItemInfo* GuiManager::GetItemById(const std::string& id) {
    for (auto& item : items())
        if (item->id == id) return item.get();
    return nullptr;
}

// Below level 1 the logarithm is undefined; 0 lets a damaged level climb back to 1
// instead of wrapping. Above the int range the requirement saturates.
int GuiManager::CalculateRequirePx(int level) {
    if (level < 1) return 0;
    float l = static_cast<float>(level);
    float log = static_cast<float>(std::log10(static_cast<double>(l)));  // correctly rounded
    // The requirement is level × log10(level) × 100, rounded: level 2 needs 60, level 3 needs 143
    // and level 10 needs 1000. Level 1 needs 0.
    float product = log * l;
    product = product * 100.0f;
    float rounded = std::nearbyint(product);
    // The limit is 2 to the power 31, which a float holds exactly, unlike the largest int. Casting
    // a value at or above it to int would be undefined.
    if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

int GuiManager::CalculateRequirePx() {
    int level = playerLevel();
    // The top level is returned as its own requirement, because adding one to it would overflow.
    return level == std::numeric_limits<int>::max() ? level : CalculateRequirePx(level + 1);
}

// Each experience write checks again; here that recursion is a loop (a nested check
// returns at once and the loop re-reads the store), so a huge award cannot exhaust the
// stack. A write that fails stops the loop instead of levelling up forever.
void GuiManager::CheckLevelUp() {
    if (checkingLevelUp) return;
    checkingLevelUp = true;
    // The destructor clears the flag on each way out, including an exception from a listener; a
    // flag left set would block later level-ups.
    struct Done {
        ~Done() { checkingLevelUp = false; }
    } done;
    for (;;) {
        int level = playerLevel();
        if (level == std::numeric_limits<int>::max()) return;
        // From level 1 with 250 experience, reaching level 2 costs 60 and leaves 190, then level 3
        // costs 143 and leaves 47. Level 4 needs 241, so the loop ends there.
        int required = CalculateRequirePx(level + 1);
        int px = playerPx();
        if (px < required) return;
        // The level is written first, and if that fails the short circuit leaves the experience
        // unspent.
        if (!WritePlayerLevel(level + 1) || !WritePlayerPx(px - required)) return;
    }
}

void GuiManager::NotifyChangeCoins() { OnChangeCoins.Raise(); }
void GuiManager::NotifyChangeHardCoins() { OnChangeHardCoins.Raise(); }
void GuiManager::NotifyChangePlayerLevel() { OnChangePlayerLevel.Raise(); }
void GuiManager::NotifyChangePlayerPx() { OnChangePlayerPx.Raise(); }
void GuiManager::NotifyChangeGas() { OnChangeGas.Raise(); }

void GuiManager::Reset() {
    for (auto* event : {&OnChangeCoins, &OnChangeHardCoins, &OnChangePlayerLevel, &OnChangePlayerPx, &OnChangeGas})
        event->Clear();
    OnEndGame.Clear();
    maxGasAmount = 10;
    currentGameMode = GameModes::None;
    isFinished = false;
    quickRacePx = 20;
    quickRaceCoins = 50;
    // Bikes unsubscribe before their list is destroyed, as in setItems.
    Disable(itemsR);
    itemsR.reset();
    stagesR.reset();
    checkingLevelUp = false;
}

int GuiManager::StarsFromTargets(int pos, const std::vector<int>& targets) {
    if (targets.empty()) return 3;
    // The first target that the position meets decides, and only three are considered. With
    // targets 1, 3, 5, position 1 gives three stars, 2 or 3 gives two, 4 or 5 gives one and 6
    // gives none. An empty list gives three for any position.
    for (std::size_t i = 0; i < targets.size() && i < 3; ++i)
        if (pos <= targets[i]) return 3 - static_cast<int>(i);
    return 0;
}

void GuiManager::EndGame(int pos) {
    if (isFinished) return;
    StageInfo* stage = StageManager::currentStage;
    if (stage == nullptr) {
        Debug::LogError("GuiManager: EndGame without a current stage; nothing is paid");
        return;
    }
    // Set before paying and notifying, so a listener that calls EndGame again returns at once and
    // the reward is paid once. It stays unset when no stage is present.
    isFinished = true;
    int stars = StarsFromTargets(pos, stage->targets);
    stage->CompleteLevel(stars);
    // Listeners run after CompleteLevel, so they can read the updated balances and unlocks.
    NotifyEndGame(pos, stars);
    ReOpenSeason::reOpen = true;
}

void GuiManager::EndQuickRace(int pos) {
    // First place gives three stars, second two and third one; any other position, including zero
    // or a negative one, gives none. These stars are only announced, not stored on a stage.
    int stars = pos >= 1 && pos <= 3 ? 4 - pos : 0;
    NotifyEndGame(pos, stars);
    ReOpenSeason::reOpen = false;
}

void GuiManager::NotifyEndGame(int pos, int stars) { OnEndGame.Raise(pos, stars); }
