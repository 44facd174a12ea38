/*
 * Paints the button pictures with QPainter on a small transparent pixmap and builds buttons that
 * carry them. makeButton calls makeIcon, which sets up the painter and hands it to draw(); that
 * picks the shapes by kind, using the helpers for pictures that share a page, an arrow, a step or
 * a cross. Shapes are laid down back to front, so the order of the calls within a picture matters.
 * Nothing is cached: each call paints its picture anew.
 */
#include "gui/Buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{

// The coordinates in the drawing functions are written for this size. A larger value alone would
// leave the pictures in the top left corner of a bigger canvas.
constexpr int iconSize = 32;

void drawPage(QPainter &p)
{
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(7, 3, 18, 26);
    p.setPen(QPen(Qt::gray, 1.5));
    // Gives four lines of text, at y = 9, 13, 17 and 21, inside a page that reaches from 3 to 29.
    for (int y = 9; y <= 23; y += 4)
        p.drawLine(10, y, 22, y);
}

void drawArrow(QPainter &p, bool up, const QColor &color)
{
    // The two heads mirror each other about y = 16. The shaft below runs one unit into the head
    // (up: the head ends at 15, the shaft starts at 14), so that no seam shows between them.
    QPolygonF head
        = up ? QPolygonF({ { 16, 3 }, { 27, 15 }, { 5, 15 } }) : QPolygonF({ { 16, 29 }, { 27, 17 }, { 5, 17 } });
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
    p.drawRect(up ? QRectF(11, 14, 10, 15) : QRectF(11, 3, 10, 15));
}

// Navigation pictures: a triangle pointing left or right, with a bar for first and last.
void drawStep(QPainter &p, bool forward, bool toEnd)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    p.drawPolygon(
        forward ? QPolygonF({ { 10, 6 }, { 24, 16 }, { 10, 26 } }) : QPolygonF({ { 22, 6 }, { 8, 16 }, { 22, 26 } }));
    // The bar touches the tip of the triangle: at x = 24 going forward, and at x = 5 + 3 = 8 going
    // back.
    if (toEnd)
        p.drawRect(forward ? QRectF(24, 6, 3, 20) : QRectF(5, 6, 3, 20));
}

void drawCross(QPainter &p)
{
    p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(8, 8, 24, 24);
    p.drawLine(24, 8, 8, 24);
}

// Each kind sets its own pen and brush, directly or through a helper, because the helpers leave
// theirs changed on the painter. Without a default branch, a compiler can warn when a new IconKind
// has no picture; such a kind would come out as an empty icon.
void draw(QPainter &p, IconKind kind)
{
    switch (kind) {
    case IconKind::Orders:
        drawPage(p);
        break;
    case IconKind::Transmit:
        drawArrow(p, true, QColor(30, 140, 60));
        break;
    case IconKind::Update:
        drawArrow(p, false, QColor(40, 90, 170));
        break;
    case IconKind::Clients:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 110, 180));
        p.drawEllipse(QRectF(11, 3, 10, 10));
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so 180
        // * 16 is the upper half of the ellipse: shoulders from y = 15 down to its centre at 28.
        p.drawChord(QRectF(5, 15, 22, 26), 0, 180 * 16);
        break;
    case IconKind::Products:
        p.setPen(QPen(QColor(120, 80, 30), 1.5));
        p.setBrush(QColor(210, 170, 110));
        p.drawRect(6, 10, 20, 17);
        p.drawLine(6, 10, 11, 5);
        p.drawLine(26, 10, 21, 5);
        p.drawLine(11, 5, 21, 5);
        break;
    case IconKind::Statistics:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 40));
        // The three bars stand on one base line, y = 28: 18 + 10, 10 + 18 and 4 + 24.
        p.drawRect(5, 18, 6, 10);
        p.setBrush(QColor(40, 140, 60));
        p.drawRect(13, 10, 6, 18);
        p.setBrush(QColor(40, 90, 170));
        p.drawRect(21, 4, 6, 24);
        break;
    case IconKind::Exit:
        p.setPen(QPen(QColor(110, 70, 30), 2));
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(6, 3, 14, 26);
        // Comes last so that the arrow lies over the door; it replaces the pen and brush set
        // above.
        drawArrow(p, false, QColor(200, 30, 30));
        break;
    case IconKind::Ok:
        p.setPen(QPen(QColor(30, 150, 50), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ { 6, 17 }, { 13, 24 }, { 26, 8 } }));
        break;
    case IconKind::Cancel:
    case IconKind::Delete:
        drawCross(p);
        break;
    case IconKind::New:
        drawPage(p);
        p.setPen(QPen(QColor(30, 150, 50), 4));
        // The plus is centred on (22, 24), over the lower right corner of the page.
        p.drawLine(22, 18, 22, 30);
        p.drawLine(16, 24, 28, 24);
        break;
    case IconKind::Edit:
        p.setPen(QPen(QColor(200, 150, 20), 5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(8, 24, 24, 8);
        p.setPen(QPen(Qt::black, 2));
        // Continues the thick stroke from its lower end at (8, 24), as the point of the pencil.
        p.drawLine(5, 27, 8, 24);
        break;
    case IconKind::Save:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 70, 140));
        p.drawRect(5, 5, 22, 22);
        p.setBrush(Qt::white);
        p.drawRect(9, 5, 14, 8);
        p.drawRect(9, 18, 14, 9);
        break;
    case IconKind::Search:
        p.setPen(QPen(QColor(60, 60, 60), 3));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(5, 5, 15, 15));
        p.setPen(QPen(QColor(60, 60, 60), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(19, 19, 27, 27);
        break;
    case IconKind::Filter:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 170));
        p.drawPolygon(QPolygonF({ { 4, 5 }, { 28, 5 }, { 18, 17 }, { 18, 28 }, { 14, 25 }, { 14, 17 } }));
        break;
    case IconKind::Print:
        p.setPen(QPen(Qt::darkGray, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(9, 4, 14, 10);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(4, 13, 24, 11);
        // The printed sheet is painted after the grey body, whose lower part it covers from y =
        // 20; the blank sheet above was painted before it and is partly hidden.
        p.setBrush(Qt::white);
        p.drawRect(9, 20, 14, 8);
        break;
    case IconKind::Mail:
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(4, 8, 24, 17);
        // A polyline is not filled, so the flap leaves the envelope's colour as it is.
        p.drawPolyline(QPolygonF({ { 4, 8 }, { 16, 18 }, { 28, 8 } }));
        break;
    case IconKind::First:
        drawStep(p, false, true);
        break;
    case IconKind::Prior:
        drawStep(p, false, false);
        break;
    case IconKind::Next:
        drawStep(p, true, false);
        break;
    case IconKind::Last:
        drawStep(p, true, true);
        break;
    }
}

} // namespace

// Uses QPixmap, so the application object must exist before the first call.
QIcon makeIcon(IconKind kind)
{
    QPixmap pixmap(iconSize, iconSize);
    // A new QPixmap has undefined contents; without this, stray pixels could show around the
    // picture.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, kind);
    // Painting has to end before the pixmap is handed on, while the painter is still in scope.
    painter.end();
    return QIcon(pixmap);
}

// The parent owns the button; without one, the caller does until the button is placed in a widget.
QPushButton *makeButton(IconKind kind, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(makeIcon(kind), caption, parent);
    // Shows the picture at 24 x 24, three quarters of the size it was drawn at.
    button->setIconSize(QSize(iconSize, iconSize) * 3 / 4);
    return button;
}
