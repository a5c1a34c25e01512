#pragma once

#include "content/ItemInfo.h"
#include "content/StageInfo.h"
#include "core/GameModes.h"
#include "platform/runtime/Event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The race-result event: position, stars.
using EventHandler2Int = Event<int, int>;

/// The player profile: currencies, gas, level and experience in the save store (every
/// read goes to the store; every write saves, then raises its event), and the bike and
/// stage catalogues loaded from the data assets on first use.
class GuiManager {
public:
    using ItemList = std::vector<std::unique_ptr<ItemInfo>>;
    using StageList = std::vector<std::unique_ptr<StageInfo>>;

    static EventHandler OnChangeCoins;
    static EventHandler OnChangeHardCoins;
    static EventHandler OnChangePlayerLevel;
    static EventHandler OnChangePlayerPx;
    static EventHandler OnChangeGas;
    static EventHandler2Int OnEndGame;

    static int maxGasAmount;
    static GameModes currentGameMode;
    static bool isFinished;
    static int quickRacePx;
    static int quickRaceCoins;

    static int coins();
    static void setCoins(int value);
    static int hardCoins();
    static void setHardCoins(int value);
    /// Gas units; `maxGasAmount` when never written.
    static int gasAmount();
    static void setGasAmount(int value);
    static int playerLevel();
    static void setPlayerLevel(int value);
    /// Experience toward the next level.
    static int playerPx();
    /// Saves, raises OnChangePlayerPx, then runs the level-up check.
    static void setPlayerPx(int value);

    /// The bike catalogue ("Items" data assets, file-name order); loaded on first use.
    static ItemList& items();
    /// Replaces the bike catalogue.
    static void setItems(ItemList list);
    /// The stage catalogue ("Stages" data assets, file-name order = career order).
    static StageList& stages();
    /// Replaces the stage catalogue.
    static void setStages(StageList list);

    /// The first selected bike in catalogue order; null when none is.
    static ItemInfo* GetSelectedItem();
    /// The first bike with exactly this id; null when none has it.
    static ItemInfo* GetItemById(const std::string& id);

    /// Experience needed to reach `level` (single-precision L·log10(L)·100, halves to even).
    static int CalculateRequirePx(int level);
    /// Experience needed to reach the next level.
    static int CalculateRequirePx();
    /// Turns experience into levels while it covers the next level's requirement.
    static void CheckLevelUp();

    static void NotifyChangeCoins();
    static void NotifyChangeHardCoins();
    static void NotifyChangePlayerLevel();
    static void NotifyChangePlayerPx();
    static void NotifyChangeGas();

    /// Ends a career race at `pos` (1 = winner) once: stars, stage completion, OnEndGame.
    static void EndGame(int pos);
    /// Ends a quick race at `pos`: 3, 2, 1 stars for the podium, then OnEndGame.
    static void EndQuickRace(int pos);
    /// Raises OnEndGame(pos, stars).
    static void NotifyEndGame(int pos, int stars);
    /// Stars for `pos` against `targets` (thresholds, best first): 3 minus the index of the
    /// first entry `pos` reaches, 0 when it reaches none, 3 for an empty list.
    static int StarsFromTargets(int pos, const std::vector<int>& targets);

    /// Puts the static state back to its start values (tests, a fresh world).
    static void Reset();

private:
    static bool WritePlayerLevel(int value);
    static bool WritePlayerPx(int value);

    static std::optional<ItemList> itemsR;
    static std::optional<StageList> stagesR;
    static bool checkingLevelUp;
};
