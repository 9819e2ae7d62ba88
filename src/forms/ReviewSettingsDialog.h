#pragma once

#include "review/ReviewSettings.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// "Review settings": the desired retention, the new terms a day and their
// order, opened from the quiz window while it reviews.
class TReviewSettingsDialog final : public QDialog {
  public:
    TReviewSettingsDialog(const TReviewSettings& settings, QWidget* parent);

    // What the fields hold.
    TReviewSettings Settings() const;

    QDoubleSpinBox* Retention;
    QSpinBox* NewPerDay;
    QComboBox* NewOrder;
};
