#include "WindowSet.h"

#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "ui/FormStyle.h"
#include "ui/HandlerBoundary.h"

#include <future>

namespace {

template <typename TForm, typename... TArguments>
std::unique_ptr<TForm> CreateForm(TForm*& instance, TArguments&... arguments) {
    auto form = std::make_unique<TForm>(arguments...);
    instance = form.get();
    RunHandler([&form] { form->FormCreate(); });
    return form;
}

} // namespace

TWindowSet::TWindowSet(TForm1::TWordListSource wordListSource)
    : form1_(CreateForm(windows_.Form1, windows_, wordListSource)),
      add_(CreateForm(windows_.add, windows_)), quiz_(CreateForm(windows_.quiz, windows_)),
      form4_(CreateForm(windows_.Form4, windows_)), ref_(CreateForm(windows_.ref)) {}

TWindowSet::~TWindowSet() = default;

TWordListStore TWindowSet::ReadDataFile() {
    return ReadDataFileWith({});
}

TWordListStore TWindowSet::ReadDataFileWith(TSyncHistory history) {
    TWordListStore store("data.txt");
    store.SetSyncHistory(std::move(history));
    store.Load();
    return store;
}

TForm1::TWordListSource TWindowSet::StartReadingDataFile(TSyncHistory history) {
    auto reading = std::make_shared<std::future<TWordListStore>>(
        std::async(std::launch::async, ReadDataFileWith, std::move(history)));
    return [reading] { return reading->get(); };
}

void TWindowSet::ShowMainWindow() {
    CentreOnScreen(*form1_);
    form1_->show();
}
