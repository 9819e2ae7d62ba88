#include "WindowSet.h"

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "ui/FormStyle.h"
#include "ui/HandlerBoundary.h"

namespace {

template <typename TForm, typename... TArguments>
std::unique_ptr<TForm> CreateForm(TForm*& instance, TArguments&... arguments) {
    auto form = std::make_unique<TForm>(arguments...);
    instance = form.get();
    RunHandler([&form] { form->FormCreate(); });
    return form;
}

} // namespace

TWindowSet::TWindowSet()
    : form1_(CreateForm(windows_.Form1, windows_)), add_(CreateForm(windows_.add, windows_)),
      quiz_(CreateForm(windows_.quiz, windows_)), form4_(CreateForm(windows_.Form4, windows_)),
      ref_(CreateForm(windows_.ref)) {}

TWindowSet::~TWindowSet() = default;

void TWindowSet::ShowMainWindow() {
    CentreOnScreen(*form1_);
    form1_->show();
}
