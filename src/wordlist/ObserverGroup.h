/*
 * Fans each notice out, in a plain loop on the caller's thread, to a list of observers fixed at
 * construction. A call returns only after the last observer has had it, so all of them hear of a
 * coming change before the caller goes on to make it.
 */
#pragma once

#include "WordListObserver.h"

#include <initializer_list>
#include <vector>

// Passes everything it is told on to several observers, in their order.
class TObserverGroup final : public TWordListObserver {
  public:
    // The pointers are used without a null check, so each must point to an observer.
    TObserverGroup(std::initializer_list<TWordListObserver*> observers) : observers_(observers) {}

    void LineAboutToBeInserted(std::size_t index) override {
        for (TWordListObserver* observer : observers_)
            observer->LineAboutToBeInserted(index);
    }
    void LineInserted() override {
        for (TWordListObserver* observer : observers_)
            observer->LineInserted();
    }
    void LineAboutToBeRemoved(std::size_t index) override {
        for (TWordListObserver* observer : observers_)
            observer->LineAboutToBeRemoved(index);
    }
    void LineRemoved() override {
        for (TWordListObserver* observer : observers_)
            observer->LineRemoved();
    }
    void ListAboutToBeReplaced() override {
        for (TWordListObserver* observer : observers_)
            observer->ListAboutToBeReplaced();
    }
    void ListReplaced() override {
        for (TWordListObserver* observer : observers_)
            observer->ListReplaced();
    }

  private:
    // Not owned: the observers must outlive the last notice passed through the group.
    std::vector<TWordListObserver*> observers_;
};
