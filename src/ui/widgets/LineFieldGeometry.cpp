/*
 * Finds how much of a line fits a width by laying out a stretch of it and bisecting over its
 * positions. LastFitting works forward from a fixed start, FirstFitting backward from a fixed end.
 * Both enlarge the stretch until it overfills the width, meets the end of the text or reaches the
 * largest size.
 */
#include "LineFieldGeometry.h"

#include <QTextLayout>

#include <algorithm>

namespace {

// How many characters a stretch measured for the width first holds; it holds
// four times as many each time that proves too few, up to the last.
constexpr int kFirstStretch = 256;
// The stretch grows through 256, 1024, 4096, 16384 and 65536; at the last size the search settles
// for what it has, so a result is at most 65536 characters away.
constexpr int kLastStretch = 1 << 16;

// The x of each position of a stretch of the text, laid out as the line edit lays
// out its own.
class TStretch final {
  public:
    TStretch(const QString& text, int from, int to, const QFont& font)
        : from_(from), layout_(AsDrawn(text.mid(from, to - from)), font) {
        QTextOption option = layout_.textOption();
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout_.setTextOption(option);
        layout_.beginLayout();
        line_ = layout_.createLine();
        layout_.endLayout();
    }
    TStretch(const TStretch&) = delete;
    TStretch& operator=(const TStretch&) = delete;

    qreal X(int position) const { return line_.cursorToX(position - from_); }

  private:
    int from_;
    QTextLayout layout_;
    QTextLine line_;
};

bool StartsCharacter(const QString& text, int position) {
    return position <= 0 || position >= text.size() || !text[position].isLowSurrogate();
}

} // namespace

QString AsDrawn(QString text) {
    // One character replaces one, so a position in the drawn text is the same position in the
    // original.
    for (QChar& character : text)
        if ((character.unicode() < 0x20 && character != u'\t') ||
            character == QChar::LineSeparator || character == QChar::ParagraphSeparator)
            character = u' ';
    return text;
}

int LastFitting(const QString& text, int from, int width, const QFont& font) {
    const int size = static_cast<int>(text.size());
    for (int reach = kFirstStretch;; reach *= 4) {
        const int to = std::min(size, from + reach);
        const TStretch stretch(text, from, to, font);
        const qreal left = stretch.X(from);
        if (stretch.X(to) - left <= width && to < size && reach < kLastStretch)
            continue;
        int fits = from;
        // Never measured: it stands just past the stretch, so that `to` itself can be the answer.
        // From 0 to 256, the first position tried is 128.
        int fitsNot = to + 1;
        while (fitsNot - fits > 1) {
            const int middle = fits + (fitsNot - fits) / 2;
            (stretch.X(middle) - left <= width ? fits : fitsNot) = middle;
        }
        // A cut inside a surrogate pair moves back before the pair, even if nothing is left.
        while (fits > from && !StartsCharacter(text, fits))
            --fits;
        return fits;
    }
}

int FirstFitting(const QString& text, int to, int width, const QFont& font) {
    for (int reach = kFirstStretch;; reach *= 4) {
        const int from = std::max(0, to - reach);
        const TStretch stretch(text, from, to, font);
        const qreal right = stretch.X(to);
        if (right - stretch.X(from) <= width && from > 0 && reach < kLastStretch)
            continue;
        int fitsNot = from - 1;
        int fits = to;
        while (fits - fitsNot > 1) {
            const int middle = fitsNot + (fits - fitsNot) / 2;
            (right - stretch.X(middle) <= width ? fits : fitsNot) = middle;
        }
        // Here the cut moves forward, as moving back would overrun the width.
        while (fits < to && !StartsCharacter(text, fits))
            ++fits;
        return fits;
    }
}
