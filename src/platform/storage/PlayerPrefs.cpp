/*
 * Serves typed preferences from a SQLite file, or from a map in memory once that file has failed.
 * Reads go through Lookup and changes through Change; both ask Current for the state, which opens
 * the file when needed. A StorageError on the way switches the state to memory, and the same call
 * then finishes there. The switch is one-way until the data folder changes or the state is reset.
 * The shared state has no lock here, so callers on several threads would have to serialise their
 * calls.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/Application.h"
#include "platform/storage/PrefsDatabase.h"
#include "platform/storage/StorageError.h"

#include <map>
#include <memory>

namespace {

struct PrefsState {
    std::string path;                    // the file the state below belongs to
    std::unique_ptr<PrefsDatabase> db;   // null while not open or after a failure
    bool inMemory = false;               // the file failed: memory holds the values
    std::map<std::string, PrefValue> memory;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Replacing the state also closes an open database, through its unique_ptr, and drops the values
// in memory.
const bool registered = StaticState::Register([] { State() = PrefsState{}; });

void FallBackToMemory(PrefsState& state, const StorageError& error) {
    Debug::LogError("preferences file {} cannot be used ({}); settings are kept in memory for this "
                    "session and the file is left as it is",
                    state.path, error.reason());
    if (state.db) {
        try {
            // Rescues what can still be read, so that later lookups see the stored values. If this
            // fails too, the map stays as it was, and values missing from it read as their
            // defaults.
            state.memory = state.db->ReadAll();
        } catch (const StorageError&) {
        }
    }
    state.db.reset();
    state.inMemory = true;
}

// The state for the current data folder, opening the file on first use.
PrefsState& Current() {
    auto& state = State();
    std::string path = PlayerPrefs::path();
    // A failed file counts as settled for its path, so it is neither reopened nor logged again on
    // each call.
    if (path == state.path && (state.db || state.inMemory)) return state;
    // Starting afresh closes the old folder's database and keeps its in-memory values from leaking
    // into the new folder.
    state = PrefsState{};
    state.path = path;
    try {
        state.db = std::make_unique<PrefsDatabase>(path);
    } catch (const StorageError& error) {
        FallBackToMemory(state, error);
    }
    return state;
}

std::optional<PrefValue> Lookup(const std::string& key) {
    auto& state = Current();
    if (state.db) {
        try {
            return state.db->Get(key);
        } catch (const StorageError& error) {
            FallBackToMemory(state, error);
        }
    }
    // Also reached right after a failed Get, so the rescued copy answers the same call.
    auto found = state.memory.find(key);
    if (found == state.memory.end()) return std::nullopt;
    return found->second;
}

template <typename T>
T GetAs(const std::string& key, const T& defaultValue) {
    auto value = Lookup(key);
    // No conversion between types: with an int 3 stored, GetFloat gives the default, not 3.0.
    const T* typed = value ? std::get_if<T>(&*value) : nullptr;
    return typed ? *typed : defaultValue;
}

// Runs `onDisk` against the file, or `inMemory` once the file has failed.
template <typename Disk, typename Memory>
void Change(Disk onDisk, Memory inMemory) {
    auto& state = Current();
    if (state.db) {
        try {
            onDisk(*state.db);
            return;
        } catch (const StorageError& error) {
            FallBackToMemory(state, error);
        }
    }
    // Also runs when onDisk has just thrown, so the change that met the failure is applied on top
    // of the rescued values and not lost.
    inMemory(state.memory);
}

void Store(const std::string& key, PrefValue value) {
    // Capturing by reference is fine because Change runs the chosen lambda before it returns.
    Change([&](PrefsDatabase& db) { db.Set(key, value); },
           [&](std::map<std::string, PrefValue>& memory) { memory[key] = value; });
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return GetAs(key, defaultValue); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return GetAs(key, defaultValue); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetAs(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Store(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return Lookup(key).has_value(); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Change([&](PrefsDatabase& db) { db.Delete(key); },
           [&](std::map<std::string, PrefValue>& memory) { memory.erase(key); });
}

void PlayerPrefs::DeleteAll() {
    Change([](PrefsDatabase& db) { db.DeleteAll(); },
           [](std::map<std::string, PrefValue>& memory) { memory.clear(); });
}

void PlayerPrefs::Save() {}

std::string PlayerPrefs::path() { return Application::persistentDataPath() + "/prefs.sqlite"; }

// Goes through Current, so asking may itself open the file and find that it fails.
bool PlayerPrefs::inMemory() { return Current().inMemory; }
