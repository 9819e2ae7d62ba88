#include "HandlerBoundary.h"

#include "MessageBoxes.h"

#include <exception>
#include <new>

void RunHandler(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const std::bad_alloc&) {
        TMessageBoxes::ShowError("There is not enough memory to finish this, and it was stopped "
                                 "part way. Close other programs and try again");
    } catch (const std::exception& error) {
        TMessageBoxes::ShowError(error.what());
    } catch (...) {
        TMessageBoxes::ShowError("Unexpected error");
    }
}
