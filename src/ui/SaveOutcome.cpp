#include "SaveOutcome.h"

#include "HandlerBoundary.h"

#include <QMetaObject>
#include <QObject>

void EndSavesOnThreadOf(TWordListStore& store, QObject& context) {
    store.SaveInBackground([&store, receiver = &context] {
        QMetaObject::invokeMethod(
            receiver, [&store] { RunHandler([&store] { store.FinishSaves(); }); },
            Qt::QueuedConnection);
    });
}

TWhenSaved OnceSaved(std::function<void()> rest) {
    return [rest = std::move(rest)](const std::exception_ptr& failure) {
        RunHandler([&] {
            if (failure)
                std::rethrow_exception(failure);
            rest();
        });
    };
}
