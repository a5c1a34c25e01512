#include "inrace/InGameButtons.h"

#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "racing/race/RaceAudio.h"

void InGameButtons::BackMenu() {
    Time::setTimeScale(1.0f);
    // A paused race muted the listener; the menu must not stay silent.
    Tarvik::RaceAudio::Current().RestoreVolume();
    SceneManager::LoadScene("MainMenu");
}
