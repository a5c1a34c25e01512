#pragma once

#include "platform/storage/AssetContext.h"

#include <nlohmann/json.hpp>

class Prefab;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Designers' data from the assets folder, by path without extension:
/// "Languages/GameMessages" is `<root>/Languages/GameMessages.txt`.
class Resources {
public:
    /// The assets folder (default "assets", relative to the working folder).
    static std::string root();
    /// Points the assets folder elsewhere (the app, tests).
    static void setRoot(const std::string& folder);

    /// A text asset (`.txt`, byte-order mark removed); empty when absent or unreadable.
    static std::optional<std::string> LoadText(const std::string& path);
    /// A JSON data asset (`.json`); empty, with an error logged, when absent or broken.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);

    /// Every `*.json` directly in `<root>/<folder>/`, in file-name order, built with
    /// `T::FromJson(const nlohmann::json&, AssetContext&)`. A broken asset is logged with
    /// its file and field and left out; the others still load.
    template <typename T>
    static std::vector<std::unique_ptr<T>> LoadAll(const std::string& folder) {
        return LoadAll<T>(folder, &T::FromJson);
    }
    /// As above with an explicit loader returning `std::unique_ptr<T>`.
    template <typename T, typename Loader>
    static std::vector<std::unique_ptr<T>> LoadAll(const std::string& folder, Loader loader) {
        std::vector<std::unique_ptr<T>> loaded;
        ForEachJson(folder, [&](const nlohmann::json& json, AssetContext& context) {
            loaded.push_back(loader(json, context));
        });
        return loaded;
    }

    /// The object template registered at `path` ("PlayerVehicles/Storm"); null, logged, when none.
    static const Prefab* LoadPrefab(const std::string& path);

    /// The `*.json` files directly in `<root>/<folder>/`, sorted by file name (full paths).
    static std::vector<std::string> JsonFiles(const std::string& folder);

private:
    using Visitor = std::function<void(const nlohmann::json&, AssetContext&)>;
    static void ForEachJson(const std::string& folder, const Visitor& visit);
};
