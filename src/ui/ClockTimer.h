#pragma once

#include "files/Clock.h"

#include <QObject>
#include <QTimer>

#include <chrono>

// A single-shot timer of the event loop that waits by the program's clock
// (TClock::Program()), as the store's waits do: on the steady clock it runs
// when its time has passed; on a clock that a test moves on, once the test has
// moved it that far and calls RunDue.
class TClockTimer final : public QObject {
    Q_OBJECT

  public:
    explicit TClockTimer(QObject* parent);
    ~TClockTimer() override;

    // Runs after this long from now; a timer already waiting waits afresh.
    void Start(std::chrono::milliseconds after);

    // Runs each timer whose time has come by the clock in force: for a test
    // that has just moved its clock on. The steady clock's timers run by
    // themselves.
    static void RunDue();

  signals:
    void Due();

  private:
    // Runs the timer if its time has come, or waits on for the rest.
    void RunIfDue();

    TClock::TTime at_;
    bool active_ = false;
    QTimer realTime_;
};
