#pragma once

#include <cstddef>

// Told of every change to a word list, before and after it, as a list view
// needs to be: a line inserted or removed at an index, or the whole list
// replaced; and when a change is made and its save begins.
class TWordListObserver {
  public:
    virtual void LineAboutToBeInserted(std::size_t index) = 0;
    virtual void LineInserted() = 0;
    virtual void LineAboutToBeRemoved(std::size_t index) = 0;
    virtual void LineRemoved() = 0;
    virtual void ListAboutToBeReplaced() = 0;
    virtual void ListReplaced() = 0;
    // The change is in the list, and the whole file is about to be written,
    // which takes a while for a large list: the moment to show the change.
    virtual void AboutToSave() = 0;

  protected:
    ~TWordListObserver() = default;
};
