/*
 * Builds a small form with three fields from a set of review settings and reads the fields back
 * into a new set. The constructor copies the given values into the widgets and keeps no reference
 * to the settings, so nothing outside changes while the user edits. OK and Cancel only end the
 * dialog with accepted or rejected; the caller has to check which it was before using Settings().
 */
#include "ReviewSettingsDialog.h"

#include "quiz/Fsrs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

TReviewSettingsDialog::TReviewSettingsDialog(const TReviewSettings& settings, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("reviewSettings"));
    setWindowTitle(QStringLiteral("Review settings"));
    auto* layout = new QFormLayout(this);

    Retention = new QDoubleSpinBox(this);
    Retention->setObjectName(QStringLiteral("Retention"));
    Retention->setRange(TFsrs::kLowestRetention, TFsrs::kHighestRetention);
    Retention->setSingleStep(0.01);
    // Two decimals bound what can be held: 0.876 is shown and handed back as 0.88, even if the
    // user never touches the field.
    Retention->setDecimals(2);
    Retention->setValue(settings.Retention);
    Retention->setToolTip(QStringLiteral("The chance of recalling a term at which it is asked "
                                         "again: higher asks more often"));
    layout->addRow(QStringLiteral("&Desired retention"), Retention);

    NewPerDay = new QSpinBox(this);
    NewPerDay->setObjectName(QStringLiteral("NewPerDay"));
    // The range has to come before the value, because a spin box clamps to its current range and a
    // new one stops at 99.
    NewPerDay->setRange(0, TReviewSettings::kMostNewPerDay);
    NewPerDay->setValue(settings.NewPerDay);
    layout->addRow(QStringLiteral("&New terms a day"), NewPerDay);

    NewOrder = new QComboBox(this);
    NewOrder->setObjectName(QStringLiteral("NewOrder"));
    NewOrder->addItems({QStringLiteral("In list order"), QStringLiteral("At random")});
    NewOrder->setCurrentIndex(settings.NewOrder == TReviewSettings::TNewOrder::Random ? 1 : 0);
    layout->addRow(QStringLiteral("New terms &come"), NewOrder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

TReviewSettings TReviewSettingsDialog::Settings() const {
    // Starts from the defaults, not from the settings given to the constructor, so a member
    // without a field here would come back with its default.
    TReviewSettings settings;
    settings.Retention = Retention->value();
    settings.NewPerDay = NewPerDay->value();
    // Index 1 stands for random order, as in the constructor; reordering the items means changing
    // both places.
    settings.NewOrder = NewOrder->currentIndex() == 1 ? TReviewSettings::TNewOrder::Random
                                                      : TReviewSettings::TNewOrder::ListOrder;
    return settings;
}
