#include "HandlerBoundary.h"

#include "MessageBoxes.h"

#include <exception>

void RunHandler(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        TMessageBoxes::ShowError(error.what());
    } catch (...) {
        TMessageBoxes::ShowError("Unexpected error");
    }
}
