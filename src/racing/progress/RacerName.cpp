/*
 * Shows an opponent's rank, name and distance on a label tied to that racer. Initialize binds the
 * label to its target and looks up the player. Each Update asks ShouldShow, switches the texts
 * only when the answer changes, and refreshes them while they show.
 */
#include "racing/progress/RacerName.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Transform.h"
#include "platform/uikit/Text.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/DrawnOnly.h"

namespace Tarvik {

void RacerName::Initialize() {
    if (!target) return;
    transform()->setPosition(target->localPosition() + positionOffset);
    transform()->SetParent(target, true);
    target_stats = target->gameObject()->GetComponent<Statistics>();
    player = GameObject::FindWithTag("Player");
}

void RacerName::Update() {
    // Its texts are only ever seen: with nothing drawn they can stay as they are.
    if (!drawnOnly_) drawnOnly_ = DrawnOnly::Holds(*transform(), this) ? 1 : -1;
    if (drawnOnly_ > 0 && DrawnOnly::Unseen()) return;
    bool show = ShouldShow();
    if (show != visible_) Show(show);
    // ShouldShow has already ruled out a null target, statistics or player, so the lines below use
    // them unchecked.
    if (!show) return;
    float distance = Vector3::Distance(target->position(), player->transform()->position());
    if (racerPosition) racerPosition->setText(std::to_string(target_stats->rank));
    if (racerName && racerName->text() != target_stats->racerName()) racerName->setText(target_stats->racerName());
    if (racerDistance) racerDistance->setText(std::to_string(Mathf::RoundToInt(distance)) + "M");
}

bool RacerName::ShouldShow() const {
    RaceManager* race = RaceManager::instance;
    if (!race || race->_raceState != RaceState::Racing || !target || !target_stats || !player) return false;
    // A destroyed object can still have a non-null pointer, so the null checks above are not
    // enough.
    if (player->destroyed() || target->destroyed()) return false;
    Transform* view = player->transform();
    if (Vector3::Distance(target->position(), view->position()) > visibleDistance) return false;
    if (view->InverseTransformPoint(target->position()).z < 0) return false;  // behind the player
    if (displayMode != RacerNameDisplayMode::OnlyRankAhead) return true;
    auto* playerStats = player->GetComponent<Statistics>();
    // A smaller rank is better: a player in 3rd place sees only the label of the racer in 2nd.
    return playerStats && target_stats->rank == playerStats->rank - 1;
}

void RacerName::Show(bool value) {
    visible_ = value;
    // Only the children are switched; the label's own object stays active so that Update can show
    // them again.
    for (int k = 0; k < transform()->childCount(); ++k) transform()->GetChild(k)->gameObject()->SetActive(value);
}

}  // namespace Tarvik
