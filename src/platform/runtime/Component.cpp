/*
 * Forwards a component's requests to the services that carry them out: enabling goes to Lifecycle,
 * timed calls to TimedCalls and routines to RoutineScheduler. The component passes itself along as
 * the owner, so its calls and routines can be cancelled together.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/TimedCalls.h"

#include <algorithm>

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Lifecycle::Sync(this);
}

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& value) const { return gameObject_->tag == value; }

void Component::ScheduleInvoke(Method method, float seconds, float repeatRate, bool repeat) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (repeat && !(repeatRate > 0)) {
        Debug::LogError("InvokeRepeating on '{}': the repeat rate must be above 0 seconds, not {}", name(),
                        repeatRate);
        return;
    }
    if (destroyed()) return;
    // A negative delay counts as zero: at time 10, -2 gives a due time of 10, not 8.
    double due = Time::timeAsDouble() + std::max(0.0f, seconds);
    // A period of 0 stands for a one-off call, so a repeating one must have a rate above 0.
    TimedCalls::Schedule(this, method, due, repeat ? repeatRate : 0.0);
}

void Component::CancelInvoke() { TimedCalls::CancelAll(this); }
void Component::CancelInvokeOf(Method method) { TimedCalls::Cancel(this, method); }
bool Component::IsInvoking() const { return TimedCalls::Pending(this); }
bool Component::IsInvokingOf(Method method) const { return TimedCalls::Pending(this, method); }

Coroutine Component::StartCoroutine(Routine routine) { return RoutineScheduler::Start(this, std::move(routine)); }
void Component::StopCoroutine(const Coroutine& coroutine) { RoutineScheduler::Stop(this, coroutine); }
void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }
