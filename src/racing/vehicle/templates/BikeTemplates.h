#pragma once

#include <string>
#include <vector>

class GameObject;

namespace Tarvik {

class BikeData;

/// The bike templates: "PlayerVehicles/<key>" (tagged "Player") and
/// "OpponentVehicles/<key>" (tagged "Opponent") for every bike data file in
/// assets/Bikes, each a low-poly bike with its rider, built over the bike's tuning.
class BikeTemplates {
public:
    /// Registers both templates of every bike in assets/Bikes; returns the keys, in file order.
    static std::vector<std::string> Register();
    /// Builds one bike tree named `key` (the template's builder).
    static GameObject* Build(const std::string& key, const BikeData& data, bool player);
};

}  // namespace Tarvik
