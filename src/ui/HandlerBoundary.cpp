#include "HandlerBoundary.h"

#include "MessageBoxes.h"
#include "ui/text/StoreTexts.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <new>
#include <string_view>

namespace {

// What the learner typed and clicked while the handler worked (a save waiting
// for another copy's lock, say) waits in the queue. The error box is
// application-modal and would throw away all of it that is meant for the
// windows it blocks, so it goes where it was typed first. Before the event loop
// runs, at start-up, there is nothing to deliver.
void DeliverWaitingInput() {
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

void ShowErrorAfterWaitingInput(std::string_view message) {
    DeliverWaitingInput();
    TMessageBoxes::ShowError(message);
}

} // namespace

void RunHandler(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const EChangeRefused& refusal) {
        ShowErrorAfterWaitingInput(RefusalText(refusal));
    } catch (const std::bad_alloc&) {
        ShowErrorAfterWaitingInput("There is not enough memory to finish this, and it was "
                                   "stopped part way. Close other programs and try again");
    } catch (const std::exception& error) {
        ShowErrorAfterWaitingInput(error.what());
    } catch (...) {
        ShowErrorAfterWaitingInput("Unexpected error");
    }
}
