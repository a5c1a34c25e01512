/*
 * Finds designers' files under a root folder that can be changed, and loads them as text or JSON.
 * LoadJson and ForEachJson share ParseFile, which logs a failure and returns nothing. ForEachJson
 * takes the sorted list from JsonFiles and gives each parsed file to the visitor with a context of
 * its own, so one refused file does not stop the rest. Prefabs are the exception: they come from a
 * registry and ignore the root.
 */
#include "platform/storage/Resources.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/StorageError.h"

#include <algorithm>
#include <filesystem>

namespace {

const std::string kDefaultRoot = "assets";

std::string& Root() {
    static std::string root = kDefaultRoot;
    return root;
}

// Undoes setRoot on a reset, so a folder chosen earlier does not carry over.
const bool registered = StaticState::Register([] { Root() = kDefaultRoot; });

// Parses one file; logs and gives nothing when it is missing, unreadable or not JSON.
std::optional<nlohmann::json> ParseFile(const std::string& file) {
    try {
        auto text = FileStore::ReadText(file);
        if (!text) {
            Debug::LogError("data asset {} not found", file);
            return std::nullopt;
        }
        // The last two arguments let the parser throw, which the handler below relies on, and make
        // it skip comments in the JSON.
        return nlohmann::json::parse(*text, nullptr, true, true);
    } catch (const StorageError& error) {
        Debug::LogError("data asset {}", error.what());
    } catch (const nlohmann::json::exception& error) {
        Debug::LogError("data asset {} refused: {}", file, error.what());
    }
    return std::nullopt;
}

}  // namespace

std::string Resources::root() { return Root(); }

void Resources::setRoot(const std::string& folder) { Root() = folder; }

std::optional<std::string> Resources::LoadText(const std::string& path) {
    std::string file = Root() + "/" + path + ".txt";
    try {
        // A missing file gives an empty result with no log entry, unlike in ParseFile; only a read
        // failure is logged.
        return FileStore::ReadText(file);
    } catch (const StorageError& error) {
        Debug::LogError("text asset {}", error.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    return ParseFile(Root() + "/" + path + ".json");
}

const Prefab* Resources::LoadPrefab(const std::string& path) { return PrefabRegistry::Find(path); }

std::vector<std::string> Resources::JsonFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator it(Root() + "/" + folder, error), end;
    if (error) {
        Debug::LogError("data assets folder {}/{} cannot be listed: {}", Root(), folder, error.message());
        return files;
    }
    for (; it != end; it.increment(error)) {
        // The extension match is case-sensitive, so "a.JSON" is left out, as is a folder named
        // "a.json".
        if (it->path().extension() == ".json" && !it->is_directory(error)) files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the load order the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

void Resources::ForEachJson(const std::string& folder, const Visitor& visit) {
    for (const auto& file : JsonFiles(folder)) {
        auto json = ParseFile(file);
        if (!json) continue;
        AssetContext context(file);
        try {
            if (!json->is_object()) context.Fail("", "expected a JSON object at the top");
            visit(*json, context);
        } catch (const AssetError& error) {
            // Only AssetError and JSON exceptions are contained per file. Anything else the
            // visitor throws ends the loop and reaches the caller.
            Debug::LogError("data asset refused: {}", error.what());
        } catch (const nlohmann::json::exception& error) {
            Debug::LogError("data asset refused: {}: {}", file, error.what());
        }
    }
}
