/*
 * Supplies the theme's backspace icon, or one drawn by an icon engine. The engine's pixmap passes
 * to scaledPixmap, which makes a transparent pixmap and has paint fill it. All shapes are
 * fractions of the given rectangle, so a single drawing serves every size.
 */
#include "BackspaceIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {

// Draws the icon at any size, in the colour of a button's text.
class TDrawnBackspaceIcon final : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Half a pixel less on each side puts a line one pixel wide on pixel centres.
        const QRectF area = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal w = area.width();
        const qreal h = area.height();
        // Maps fractions from 0 to 1 onto the area: in a 24 pixel square, 0.5 lies at 12.
        const auto at = [&](qreal x, qreal y) { return area.topLeft() + QPointF(x * w, y * h); };

        QPainterPath tag;
        tag.moveTo(at(0.04, 0.5));
        tag.lineTo(at(0.34, 0.18));
        tag.lineTo(at(0.96, 0.18));
        tag.lineTo(at(0.96, 0.82));
        tag.lineTo(at(0.34, 0.82));
        tag.closeSubpath();
        const QPointF centre = at(0.62, 0.5);
        // Both parts come from the height, so the cross keeps its diagonal in a wide rectangle.
        const QPointF arm(0.15 * h, 0.15 * h);

        const QPalette::ColorGroup group =
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        // A twelfth of the height, but at least one pixel, so that the lines stay visible in small
        // icons.
        QPen pen(QGuiApplication::palette().color(group, QPalette::ButtonText),
                 std::max<qreal>(1.0, h / 12.0));
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        // The painter is the caller's, so its pen and hints are put back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(pen);
        painter->drawPath(tag);
        painter->drawLine(centre - arm, centre + arm);
        painter->drawLine(centre + QPointF(-arm.x(), arm.y()), centre + QPointF(arm.x(), -arm.y()));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Drawn in device pixels, so that it stays sharp on a scaled screen.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // A 16 by 16 icon at scale 2 gets 32 by 32 pixels.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), pixmap.size()), mode, state);
        painter.end();
        // Set only after drawing: a painter on a pixmap with ratio 2 counts in logical units, and
        // the rectangle in device pixels would come out twice too large.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    // QIcon asks for a copy when it detaches from a shared icon; with no fields, a plain copy is
    // enough.
    QIconEngine* clone() const override { return new TDrawnBackspaceIcon(*this); }
};

} // namespace

QIcon BackspaceIcon() {
    return QIcon::fromTheme(QStringLiteral("edit-clear-locationbar-rtl"), DrawnBackspaceIcon());
}

QIcon DrawnBackspaceIcon() {
    // The QIcon takes ownership of the engine.
    return QIcon(new TDrawnBackspaceIcon);
}
