#include "WindowSet.h"

#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "ui/HandlerBoundary.h"
#include "ui/widgets/FormStyle.h"

#include <future>

namespace {

template <typename TForm, typename... TArguments>
std::unique_ptr<TForm> MakeForm(TForm*& instance, TArguments&... arguments) {
    auto form = std::make_unique<TForm>(arguments...);
    instance = form.get();
    return form;
}

} // namespace

// Every window is built from its layout before the first creation step runs:
// the main window's waits for data.txt, which is read meanwhile, and nothing is
// shown before the last one has run.
TWindowSet::TWindowSet(TForm1::TWordListSource wordListSource)
    : form1_(MakeForm(windows_.Form1, windows_, wordListSource)),
      add_(MakeForm(windows_.add, windows_)), quiz_(MakeForm(windows_.quiz, windows_)),
      form4_(MakeForm(windows_.Form4, windows_)), ref_(MakeForm(windows_.ref)) {
    RunHandler([this] { form1_->FormCreate(); });
    RunHandler([this] { add_->FormCreate(); });
    RunHandler([this] { quiz_->FormCreate(); });
    RunHandler([this] { form4_->FormCreate(); });
    RunHandler([this] { ref_->FormCreate(); });
}

TWindowSet::~TWindowSet() = default;

TWordListStore TWindowSet::ReadDataFile() {
    return ReadDataFileWith({});
}

TWordListStore TWindowSet::ReadDataFileWith(TSyncPlace place) {
    TWordListStore store("data.txt");
    store.SetSync(place);
    store.Load();
    return store;
}

TForm1::TWordListSource TWindowSet::StartReadingDataFile(TSyncPlace place) {
    auto reading = std::make_shared<std::future<TWordListStore>>(
        std::async(std::launch::async, ReadDataFileWith, std::move(place)));
    return [reading] { return reading->get(); };
}

void TWindowSet::ShowMainWindow() {
    CentreOnScreen(*form1_);
    form1_->show();
}
