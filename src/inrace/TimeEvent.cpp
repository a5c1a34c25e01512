/*
 * Waits a set delay in a coroutine and then raises an event; the life-cycle callback that matches
 * invokeAt starts the wait, and CastTimeEvent can start more.
 */
#include "inrace/TimeEvent.h"

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/WaitForSeconds.h"

void TimeEvent::Awake() {
    if (invokeAt == magicMethods::Awake) CastTimeEvent();
}

void TimeEvent::OnEnable() {
    if (invokeAt == magicMethods::OnEnable) CastTimeEvent();
}

void TimeEvent::Start() {
    if (invokeAt == magicMethods::Start) CastTimeEvent();
}

void TimeEvent::CastTimeEvent() {
    StartCoroutine(WaitAndFire());
}

Routine TimeEvent::WaitAndFire() {
    co_await WaitForSeconds(time);
    OnTimeEnd.Raise();
}
