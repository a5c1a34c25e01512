/*
 * Feeds the game's item and stage loaders thousands of asset folders in which one file has been
 * damaged, and checks that the bad file is refused by name while its neighbours still load. Each
 * case picks a catalogue and a target, mutates the target's text, plants the whole folder under a
 * fresh sandbox and then reads the lists through GuiManager. The judging functions record what
 * went wrong in a shared FuzzTally instead of failing at once, so one run gathers the faults of
 * all its cases and reports them at the end.
 */
#include "robustness/FileBytes.h"
#include "robustness/FuzzTally.h"
#include "robustness/Mutator.h"

#include "core/GuiManager.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

namespace {
constexpr unsigned kSeed = 3301;
// Cases alternate between the two folders, so each gets 1500.
constexpr int kCases = 3000;

// Assets with every field set, so that damage also lands in tables and lists.
const char* const kFullItem = R"({"id": "fixture", "itemName": "Fixture 125", "key": "Fixture",
  "selectedAtStart": false, "unlockedAtStart": false, "unlockBy": ["video", "softCoins"],
  "priceInCoins": 900, "priceInHardCoins": 40, "priceInVideos": 3, "speed": 120, "speedName": "Engine",
  "idTransSpeedName": 11, "speedDescription": "More top speed", "idTransSpeedDesc": 12, "brakes": 110,
  "brakesName": "Brakes", "idTransBrakesName": 13, "brakesDescription": "Shorter stops", "idTransBrakesDesc": 14,
  "accel": 100, "accelName": "Gearbox", "idTransAccelName": 15, "accelDescription": "Sooner", "idTransAccelDesc": 16,
  "priceTable": [0, 50, 100, 150], "upgradeTable": [0, 50, 45, 40], "timeTable": [0, 20, 40, 120]})";
// The stage fixture names other stages in unlockStages, so mutants of it also exercise the links
// between assets.
const char* const kFullStage = R"({"id": "fixture", "stageName": "Fixture Ring", "sceneName": "Harbour",
  "unlockedAtStart": false, "laps": 3, "mirrorMode": true, "opponents": 4, "flag": "UIReferences/Flags/Harbour",
  "circuit": "UIReferences/Circuits/Harbour", "difficulty": "Meduim", "mode": "Checkpoints",
  "checkPointTimes": [30.5, 28.0, 25.25], "modeDescriptions": ["a", "b", "c", "d", "e"],
  "targets": [1, 3, 5], "coinsReward": 250, "pxReward": 90, "unlockStages": ["stage01", "stage03"]})";

struct Asset {
    std::string name;  // file name
    std::string text;
};

/// One folder of the game's real assets plus the full fixture.
struct Catalogue {
    std::string folder;
    std::vector<Asset> assets;
};

// Reads the real assets of one folder and adds the fixture under a name starting with 99, which
// sorts it behind files with lower number prefixes. An unreadable file throws from value() and
// ends the test.
Catalogue Load(const std::string& folder, const char* fixture) {
    Catalogue catalogue{folder, {}};
    for (const auto& entry : std::filesystem::directory_iterator(std::string(REDLINE_ASSETS_DIR) + "/" + folder))
        catalogue.assets.push_back({entry.path().filename().string(), FileBytes::Read(entry.path()).value()});
    catalogue.assets.push_back({"99_fixture.json", fixture});
    // Directory iteration has no fixed order; without the sort the same seed could pick different
    // targets on another machine.
    std::sort(catalogue.assets.begin(), catalogue.assets.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return catalogue;
}

// The last two arguments make the parser throw on bad JSON and skip comments. It is meant for
// intact assets only, since a missing id throws as well.
std::string IdOf(const std::string& text) { return nlohmann::json::parse(text, nullptr, true, true).at("id"); }

/// Plants one folder under a fresh root, `mutant` in place of asset `target`.
void Plant(const std::string& root, const Catalogue& catalogue, std::size_t target, const std::string& mutant) {
    std::filesystem::create_directories(root + "/" + catalogue.folder);
    for (std::size_t i = 0; i < catalogue.assets.size(); ++i)
        FileBytes::Write(root + "/" + catalogue.folder + "/" + catalogue.assets[i].name,
                         i == target ? mutant : catalogue.assets[i].text);
    // The root is switched only once all files are written, so the loaders find the complete
    // folder.
    Resources::setRoot(root);
}

bool LoggedAny(const platform::testing::Sandbox& sandbox, const std::string& fragment) {
    return sandbox.Logged(LogType::Error, fragment) || sandbox.Logged(LogType::Warning, fragment);
}

/// A stat the garage shows (base plus upgrades) must fit an int, or the asset is bad.
/// The fully upgraded stats equal base + gains, saturated at the int range (never wrapped).
bool StatsFit(const ItemInfo& item) {
    // Summed in 64 bits, so that the expected value cannot itself overflow while the game's int
    // arithmetic is being checked.
    long long upgrades = 0;
    for (int gain : item.upgradeTable) upgrades += gain;
    upgrades = std::clamp<long long>(upgrades, INT32_MIN, INT32_MAX);  // CalculateUpgrade saturates
    // Clamping the gains before adding the base matters when the signs differ: gains of INT32_MAX
    // + 5 with a base of -10 give INT32_MAX - 10, not INT32_MAX - 5. For the fixture, 120 plus
    // gains of 135 gives a speed of 255.
    auto expected = [&](long long base) { return std::clamp<long long>(base + upgrades, INT32_MIN, INT32_MAX); };
    return item.GetTotalSpeed() == expected(item.speed) && item.GetTotalBrakes() == expected(item.brakes) &&
           item.GetTotalAccel() == expected(item.accel);
}

/// Ids that occur twice, each once.
template <typename List>
std::set<std::string> DuplicateIds(const List& list) {
    // An insert into seen fails from the second occurrence on, and the set twice absorbs third and
    // later ones.
    std::set<std::string> seen, twice;
    for (const auto& entry : list)
        if (!seen.insert(entry->id).second) twice.insert(entry->id);
    return twice;
}
}  // namespace

namespace {
using platform::testing::Sandbox;

// One planted mutation. The catalogue is held by reference and has to outlive the case; path stays
// empty until RunCase knows the sandbox folder.
struct Case {
    const Catalogue& catalogue;
    std::size_t target;
    std::string mutant;
    std::string path;  // where the mutant was planted
    int index;
};

/// The damaged asset: refused with a message naming its file, never accepted when broken JSON.
void JudgeDamaged(const Case& c, bool accepted, const Sandbox& sandbox, FuzzTally& tally) {
    if (!accepted && !sandbox.Logged(LogType::Error, c.path))
        tally.Fault(c.index, "refused " + c.path + " without a message naming it");
    // Comments are allowed here as they are in IdOf, so a mutant that merely contains a comment
    // does not count as broken JSON.
    if (accepted && !nlohmann::json::accept(c.mutant, true))
        tally.Fault(c.index, "accepted " + c.path + ", which is not JSON");
    (accepted ? tally.accepted : tally.refused)++;
}

// A shared id is not a fault in itself: a mutant may take over another asset's id, and then the
// log just has to mention it as an error or a warning.
template <typename List>
void JudgeDuplicates(const List& list, const Case& c, const Sandbox& sandbox, FuzzTally& tally) {
    for (const auto& id : DuplicateIds(list))
        if (!LoggedAny(sandbox, id))
            tally.Fault(c.index, "two definitions share the id \"" + id + "\" without a message");
}

// Items are matched by id, so whether the mutant got in is worked out from the count. With five
// assets and four intact ones found, a list of five means the mutant was accepted.
void JudgeItems(const Case& c, const Sandbox& sandbox, FuzzTally& tally) {
    auto& items = GuiManager::items();
    std::multiset<std::string> ids;
    for (const auto& item : items) ids.insert(item->id);
    std::size_t intact = 0;
    for (std::size_t i = 0; i < c.catalogue.assets.size(); ++i) {
        if (i == c.target) continue;
        if (ids.count(IdOf(c.catalogue.assets[i].text))) ++intact;
        else tally.Fault(c.index, "intact bike " + c.catalogue.assets[i].name + " did not load");
    }
    JudgeDamaged(c, items.size() > intact, sandbox, tally);
    JudgeDuplicates(items, c, sandbox, tally);
    for (const auto& item : items) {
        if (!StatsFit(*item)) {
            tally.Fault(c.index, "bike \"" + item->id + "\" has totals that wrapped instead of saturating");
            continue;
        }
        // The results are dropped: these calls only have to return without crashing, including for
        // upgrade levels below zero and far past the end of the table.
        item->GetTotalSpeed(), item->GetTotalBrakes(), item->GetTotalAccel(), item->GetCurrentSpeed();
        item->CalculateUpgrade(-1), item->CalculateUpgrade(99), item->selected(), item->unlocked();
    }
    GuiManager::GetSelectedItem();
}

// Stages carry the path of their asset file, so intact ones and the mutant are looked up by path,
// which still works when the damage changed an id.
void JudgeStages(const Case& c, const Sandbox& sandbox, FuzzTally& tally) {
    auto& stages = GuiManager::stages();
    std::vector<std::string> files;
    for (const auto& stage : stages) files.push_back(stage->assetFile);
    if (!std::is_sorted(files.begin(), files.end())) tally.Fault(c.index, "stages out of file-name order");
    // Has to be put together exactly as RunCase builds path, because the comparisons below are on
    // whole strings.
    std::string folder = Resources::root() + "/" + c.catalogue.folder + "/";
    for (std::size_t i = 0; i < c.catalogue.assets.size(); ++i)
        if (i != c.target && std::find(files.begin(), files.end(), folder + c.catalogue.assets[i].name) == files.end())
            tally.Fault(c.index, "intact stage " + c.catalogue.assets[i].name + " did not load");
    JudgeDamaged(c, std::find(files.begin(), files.end(), c.path) != files.end(), sandbox, tally);
    JudgeDuplicates(stages, c, sandbox, tally);
    for (const auto& stage : stages) {
        // Compares addresses without following them, so a link to a stage that was dropped from
        // the list is reported rather than dereferenced.
        for (const StageInfo* unlocks : stage->unlockStages)
            if (std::none_of(stages.begin(), stages.end(), [&](auto& s) { return s.get() == unlocks; }))
                tally.Fault(c.index, "stage \"" + stage->id + "\" unlocks a stage outside the catalogue");
        stage->unlocked(), stage->starAmount();
    }
}

// Takes the case by value because it fills in the path. The sandbox comes first, giving each case
// its own data folder and log, and planting has to precede the judges, which read the lists from
// GuiManager.
void RunCase(Case c, FuzzTally& tally) {
    Sandbox sandbox;
    std::string root = sandbox.dataPath() + "/assets";
    Plant(root, c.catalogue, c.target, c.mutant);
    c.path = root + "/" + c.catalogue.folder + "/" + c.catalogue.assets[c.target].name;
    if (c.catalogue.folder == "Items") JudgeItems(c, sandbox, tally);
    else JudgeStages(c, sandbox, tally);
}
}  // namespace

TEST(AssetFuzz, DamagedDataAssetsAreRefusedWithTheirFileNamedWhileTheOthersLoad) {
    const std::vector<Catalogue> catalogues{Load("Items", kFullItem), Load("Stages", kFullStage)};
    // Texts of both catalogues, so a mutant can receive pieces from the other kind of asset.
    std::vector<std::string> donors;
    for (const auto& catalogue : catalogues)
        for (const auto& asset : catalogue.assets) donors.push_back(asset.text);
    Mutator mutator(kSeed);
    FuzzTally tally{"data assets"};
    for (; tally.cases < kCases; ++tally.cases) {
        // Even cases damage an item, odd ones a stage.
        const Catalogue& catalogue = catalogues[std::size_t(tally.cases % 2)];
        std::size_t target = mutator.Between(0, catalogue.assets.size() - 1);
        std::string mutant = mutator.Mutate(catalogue.assets[target].text, donors);
        // Remembering the count before the case tells its own faults from earlier ones: only those
        // from this index on get the mutation's name appended, and the mutant is kept if there are
        // any.
        std::size_t faults = tally.faults.size();
        RunCase(Case{catalogue, target, mutant, "", tally.cases}, tally);
        if (tally.faults.size() > faults) tally.Keep(tally.cases, mutant);
        for (std::size_t i = faults; i < tally.faults.size(); ++i)
            tally.faults[i] += std::string(" (") + Mutator::Name(mutator.lastKind()) + ")";
    }
    tally.Report(kSeed);
}
