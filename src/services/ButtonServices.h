#pragma once

#include "platform/runtime/Component.h"

#include <string>

class GameObject;
class Text;

/// The game-services panel: sign in or out, achievements, leaderboards and the maker's
/// other games. The achievements and leaderboards buttons show only while signed in.
class ButtonServices : public Component {
public:
    Text* loginText = nullptr;
    GameObject* achievementsButtton = nullptr;
    GameObject* leaderboardsButton = nullptr;
    /// The store page that lists the maker's apps.
    std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Redline+Riders";

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    /// Shows the achievements and leaderboards buttons exactly when signed in.
    void ShowGameServices();
    void ButtonLogInOut();
    void ButtonShowAchievements();
    void ButtonShowLeaderboards();
    void ButtonMoreGames();
};
