#pragma once

#include <QFont>
#include <QString>

// Which part of a long line fits a field's width, as a line edit lays its text
// out: a field that shows a few characters of a line of megabytes measures only
// stretches of it around the part it shows.

// The text as a line edit draws it: a control character shows as a blank.
QString AsDrawn(QString text);

// The end of the longest part of the text from `from` on that fits the width.
int LastFitting(const QString& text, int from, int width, const QFont& font);
// The start of the longest part of the text up to `to` that fits the width.
int FirstFitting(const QString& text, int to, int width, const QFont& font);
