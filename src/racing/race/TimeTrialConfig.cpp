/*
 * Runs a time trial in two steps: Start puts the race into Racing and frees the bike, and the
 * first finish trigger then starts the clock through StartRace. With timeTrialAutoDrive set, the
 * bike is in AI mode between the two and returns to the player at the line.
 */
#include "racing/race/TimeTrialConfig.h"

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceAudio.h"
#include "racing/race/RaceManager.h"
#include "racing/race/RaceView.h"
#include "racing/vehicle/Motorbike_Controller.h"

namespace Tarvik {

void TimeTrialConfig::Start() {
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    race->SwitchRaceState(RaceState::Racing);
    RaceView::Current().ActivatePlayerCamera();
    if (auto* bike = GetComponent<Motorbike_Controller>()) bike->controllable = true;
    if (!race->timeTrialAutoDrive) return;
    if (auto* stats = GetComponent<Statistics>()) stats->AIMode();
    RaceView::Current().ShowRaceInfo("Auto Drive...", 5.0f, Color::white());
}

void TimeTrialConfig::OnTriggerEnter(Collider& other) { EnterTrigger(*other.gameObject()); }

void TimeTrialConfig::EnterTrigger(GameObject& other) {
    RaceManager* race = RaceManager::instance;
    // Without a race manager the flag stays false, so a later trigger can still start the trial.
    // Once it is set, each further lap's crossing ends here and cannot restart the race.
    if (started_ || !race || !(other.CompareTag("FinishLine") || other.CompareTag("Finish"))) return;
    started_ = true;
    RaceView::Current().SetCountdownText("GO!");
    RaceAudio::Current().PlayStart();
    race->StartRace();
    if (race->timeTrialAutoDrive)
        if (auto* stats = GetComponent<Statistics>()) stats->PlayerMode();
    Invoke(&TimeTrialConfig::ClearGo, 1.0f);
}

void TimeTrialConfig::ClearGo() { RaceView::Current().SetCountdownText(""); }

}  // namespace Tarvik
