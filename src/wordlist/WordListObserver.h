#pragma once

#include <cstddef>

// Told of every change to a word list, before and after it, as a list view
// needs to be: a line inserted or removed at an index, or the whole list
// replaced.
class TWordListObserver {
  public:
    virtual void LineAboutToBeInserted(std::size_t index) = 0;
    virtual void LineInserted() = 0;
    virtual void LineAboutToBeRemoved(std::size_t index) = 0;
    virtual void LineRemoved() = 0;
    virtual void ListAboutToBeReplaced() = 0;
    virtual void ListReplaced() = 0;

  protected:
    ~TWordListObserver() = default;
};
