#include "ClockTimer.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// Every timer there is, for RunDue; they all live on the windows' thread.
std::vector<TClockTimer*>& Timers() {
    static std::vector<TClockTimer*> timers;
    return timers;
}

} // namespace

TClockTimer::TClockTimer(QObject* parent) : QObject(parent) {
    realTime_.setSingleShot(true);
    realTime_.setTimerType(Qt::PreciseTimer);
    connect(&realTime_, &QTimer::timeout, this, [this] { RunIfDue(); });
    Timers().push_back(this);
}

TClockTimer::~TClockTimer() {
    std::erase(Timers(), this);
}

void TClockTimer::Start(std::chrono::milliseconds after) {
    at_ = TClock::Program().Now() + after;
    active_ = true;
    realTime_.start(after);
}

void TClockTimer::RunIfDue() {
    if (!active_)
        return;
    const TClock::TTime now = TClock::Program().Now();
    if (now < at_) {
        realTime_.start(std::chrono::ceil<std::chrono::milliseconds>(at_ - now));
        return;
    }
    active_ = false;
    realTime_.stop();
    emit Due();
}

void TClockTimer::RunDue() {
    // A timer that runs may start, stop or remove others.
    std::vector<QPointer<TClockTimer>> timers(Timers().begin(), Timers().end());
    for (const QPointer<TClockTimer>& timer : timers)
        if (timer)
            timer->RunIfDue();
}
