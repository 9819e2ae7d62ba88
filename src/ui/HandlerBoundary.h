#pragma once

#include <functional>

// Runs the work of one event handler. An error that escapes it is shown in the
// error box and the rest of the work is skipped; what was done before stays
// done. No exception travels on into Qt's event dispatch, which cannot carry it.
void RunHandler(const std::function<void()>& work) noexcept;
