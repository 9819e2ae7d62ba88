#pragma once

#include "store/WordListStore.h"

#include <functional>

class QObject;

// The store's saves run on a thread of their own; each is ended on the thread
// of the context, the window's, once it has been written.
void EndSavesOnThreadOf(TWordListStore& store, QObject& context);

// The part of a handler that runs once its change is saved. A save that failed
// is shown in the error box, as an error that escapes a handler is, and the
// part is skipped.
TWhenSaved OnceSaved(std::function<void()> rest);
