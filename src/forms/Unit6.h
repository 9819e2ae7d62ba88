#pragma once

#include "ui/TextViewer.h"

// The "Reference" window shows the grammar and pronunciation reference,
// reference.txt, read-only.
class Tref final : public TTextViewer {
  public:
    Tref();

  protected:
    void showEvent(QShowEvent* event) override;
};
