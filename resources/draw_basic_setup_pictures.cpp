// Draws the page pictures of the basic set-up wizard (simple line drawings,
// 120 x 240) into the folder given, as basic-page0.png to basic-page10.png.
// Run by hand after a change of the drawings; the PNG files are kept in the
// sources:  build/buildtools/draw_basic_setup_pictures resources/wizards
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

// The six colours every picture shares: Ink for outlines, Steel for secondary strokes and ticks,
// Panel for fills, Accent for highlights, and Go and Halt for the green and red marks.
const QColor Ink(40, 55, 80);
const QColor Steel(150, 165, 185);
const QColor Panel(225, 232, 240);
const QColor Accent(60, 120, 200);
const QColor Go(60, 160, 80);
const QColor Halt(200, 60, 50);

// Draws the border that every page gets before its own drawing. The inset of 1.5 puts the 1-pixel
// pen on pixel centres, and the 117 x 237 box ends at 118.5 x 238.5, inside the 120 x 240 image.
void frame(QPainter &p)
{
    p.setPen(QPen(Steel, 1));
    p.setBrush(QColor(246, 248, 251));
    p.drawRoundedRect(QRectF(1.5, 1.5, 117, 237), 6, 6);
}

// Draws a drive cabinet inside r: a white display strip, three accent lamps spread across the
// width and four steel lines rising from the bottom. With r 70 wide the step between lamps is (70
// - 36) / 2 = 17, so they sit at x + 18, x + 35 and x + 52.
void drive(QPainter &p, QRectF r)
{
    p.setPen(QPen(Ink, 2));
    p.setBrush(Panel);
    p.drawRoundedRect(r, 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.x() + 10, r.y() + 12, r.width() - 20, 22));   // display
    p.setBrush(Accent);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(r.x() + 18 + i * (r.width() - 36) / 2, r.y() + 50), 5, 5);
    p.setPen(QPen(Steel, 2));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(r.x() + 10, r.bottom() - 14 - i * 8), QPointF(r.right() - 10, r.bottom() - 14 - i * 8));
}

void motor(QPainter &p, QPointF c)
{
    p.setPen(QPen(Ink, 2));
    p.setBrush(Panel);
    p.drawRoundedRect(QRectF(c.x() - 40, c.y() - 28, 70, 56), 8, 8);
    p.drawRect(QRectF(c.x() + 30, c.y() - 6, 18, 12));   // shaft
    p.setPen(QPen(Steel, 2));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(c.x() - 30 + i * 12, c.y() - 22), QPointF(c.x() - 30 + i * 12, c.y() + 22));
    p.setPen(QPen(Ink, 2));
    p.drawLine(QPointF(c.x() - 32, c.y() + 28), QPointF(c.x() - 38, c.y() + 40));
    p.drawLine(QPointF(c.x() + 22, c.y() + 28), QPointF(c.x() + 28, c.y() + 40));
    p.drawLine(QPointF(c.x() - 44, c.y() + 40), QPointF(c.x() + 34, c.y() + 40));
}

// Draws a plate with five rows of two lines: the left line ends at 45% of the width and the right
// one starts at 55%.
void nameplate(QPainter &p, QRectF r)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(Steel, 2));
    for (int i = 0; i < 5; ++i) {
        // Rows run from r.y + 10 to r.bottom - 6 in four equal steps; for a height of 70 the step
        // is (70 - 16) / 4 = 13.5.
        const double y = r.y() + 10 + i * (r.height() - 16) / 4;
        p.drawLine(QPointF(r.x() + 8, y), QPointF(r.x() + r.width() * 0.45, y));
        p.drawLine(QPointF(r.x() + r.width() * 0.55, y), QPointF(r.right() - 8, y));
    }
}

// needleDegrees counts counter-clockwise from the positive x axis; sine is negated throughout
// because image y grows downward.
void dial(QPainter &p, QPointF c, double radius, double needleDegrees)
{
    p.setPen(QPen(Ink, 2));
    p.setBrush(Panel);
    p.drawEllipse(c, radius, radius);
    p.setPen(QPen(Steel, 2));
    // Nine ticks from 225 degrees down to 225 - 8 * 33.75 = -45 degrees, a 270-degree scale open
    // at the bottom.
    for (int i = 0; i <= 8; ++i) {
        const double a = qDegreesToRadians(225.0 - i * 33.75);
        p.drawLine(c + QPointF(std::cos(a), -std::sin(a)) * (radius - 8), c + QPointF(std::cos(a), -std::sin(a)) * (radius - 2));
    }
    p.setPen(QPen(Halt, 2.5));
    const double a = qDegreesToRadians(needleDegrees);
    p.drawLine(c, c + QPointF(std::cos(a), -std::sin(a)) * (radius - 10));
    p.setBrush(Ink);
    p.drawEllipse(c, 3, 3);
}

// Draws a speed profile over a dotted centre axis: a rise to the top edge by 20% of the width, a
// hold to 45%, a return to the axis by 60%, a pause to 70%, then a drop to the bottom edge by 80%,
// held to the end.
void profile(QPainter &p, QRectF r)
{
    p.setPen(QPen(Steel, 1, Qt::DotLine));
    p.drawLine(QPointF(r.x(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.setPen(QPen(Accent, 2.5));
    QPainterPath path(QPointF(r.x(), r.center().y()));
    path.lineTo(r.x() + r.width() * 0.2, r.y());
    path.lineTo(r.x() + r.width() * 0.45, r.y());
    path.lineTo(r.x() + r.width() * 0.6, r.center().y());
    path.lineTo(r.x() + r.width() * 0.7, r.center().y());
    path.lineTo(r.x() + r.width() * 0.8, r.bottom());
    path.lineTo(r.right(), r.bottom());
    // No brush, so the open path is stroked only and not filled as a closed shape.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void button(QPainter &p, QPointF c, const QColor &color)
{
    p.setPen(QPen(Ink, 2));
    p.setBrush(Panel);
    p.drawRoundedRect(QRectF(c.x() - 22, c.y() - 22, 44, 44), 5, 5);
    p.setBrush(color);
    p.drawEllipse(c, 14, 14);
}

// Entry i draws page i on top of the frame; main loops over 11 pages, so the array size, that loop
// bound and the file numbers must agree.
const std::function<void(QPainter &)> Pages[11] = {
    // 0: the drive and its motor
    [](QPainter &p) {
        drive(p, QRectF(25, 22, 70, 100));
        p.setPen(QPen(Ink, 2));
        p.drawLine(QPointF(60, 122), QPointF(60, 150));
        motor(p, QPointF(58, 180));
    },
    // 1: the drive's nameplate
    [](QPainter &p) {
        drive(p, QRectF(25, 22, 70, 100));
        nameplate(p, QRectF(20, 140, 80, 70));
    },
    // 2: speed or torque: a dial and a shaft arrow
    [](QPainter &p) {
        dial(p, QPointF(60, 70), 38, 60);
        p.setPen(QPen(Ink, 2));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 30 degrees and sweeps 280,
        // leaving a gap, and the arrowhead below sits at the arc's start.
        p.drawArc(QRectF(25, 140, 70, 70), 30 * 16, 280 * 16);
        p.setBrush(Ink);
        p.drawPolygon(QPolygonF({QPointF(88, 146), QPointF(96, 160), QPointF(80, 158)}));
    },
    // 3: the motor's nameplate
    [](QPainter &p) {
        motor(p, QPointF(58, 60));
        nameplate(p, QRectF(20, 130, 80, 90));
    },
    // 4: feedback: motor with a tachometer and an encoder disc
    [](QPainter &p) {
        motor(p, QPointF(50, 70));
        p.setPen(QPen(Ink, 2));
        p.setBrush(Panel);
        p.drawEllipse(QPointF(60, 175), 34, 34);
        p.setPen(QPen(Ink, 3));
        for (int i = 0; i < 16; ++i) {
            // Sixteen marks pi / 8 apart, from radius 22 to 31, inside the disc of radius 34.
            const double a = i * M_PI / 8;
            p.drawLine(QPointF(60, 175) + QPointF(std::cos(a), std::sin(a)) * 22,
                       QPointF(60, 175) + QPointF(std::cos(a), std::sin(a)) * 31);
        }
        p.setBrush(Ink);
        p.drawEllipse(QPointF(60, 175), 4, 4);
    },
    // 5: maximum speed
    [](QPainter &p) { dial(p, QPointF(60, 110), 46, -30); },
    // 6: references: four switch positions
    [](QPainter &p) {
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(Ink, 2));
            // Only the second of the four positions is filled with the accent colour.
            p.setBrush(i == 1 ? Accent : Panel);
            p.drawRoundedRect(QRectF(22, 30 + i * 46, 76, 32), 4, 4);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(40, 46 + i * 46), 7, 7);
            p.drawEllipse(QPointF(80, 46 + i * 46), 7, 7);
        }
    },
    // 7: ramps
    [](QPainter &p) {
        profile(p, QRectF(12, 60, 96, 120));
        p.setPen(QPen(Ink, 2));
        p.drawLine(QPointF(12, 40), QPointF(12, 200));
    },
    // 8: start and stop buttons
    [](QPainter &p) {
        button(p, QPointF(60, 75), Go);
        button(p, QPointF(60, 160), Halt);
    },
    // 9: current limits: a bar between two limit lines
    [](QPainter &p) {
        p.setPen(QPen(Halt, 2, Qt::DashLine));
        p.drawLine(QPointF(15, 45), QPointF(105, 45));
        p.drawLine(QPointF(15, 195), QPointF(105, 195));
        p.setPen(QPen(Ink, 2));
        p.setBrush(Accent);
        // The accent upper half and the plain lower half of the bar meet at y 120, which the
        // dotted line below marks, between the dashed limits at 45 and 195.
        p.drawRect(QRectF(45, 70, 30, 50));
        p.setBrush(Panel);
        p.drawRect(QRectF(45, 120, 30, 50));
        p.setPen(QPen(Steel, 1, Qt::DotLine));
        p.drawLine(QPointF(15, 120), QPointF(105, 120));
    },
    // 10: done
    [](QPainter &p) {
        p.setPen(QPen(Go, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(28, 120), QPointF(52, 148), QPointF(94, 88)}));
    },
};

} // namespace

int main(int argc, char *argv[])
{
    // Set before the QGuiApplication is built, so the tool starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // With no argument the pictures go to the current directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (int page = 0; page < 11; ++page) {
        // Transparent fill, so the corners outside the rounded frame stay clear in the PNG.
        QImage image(120, 240, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        frame(p);
        Pages[page](p);
        p.end();
        // The first failed save ends the run with exit code 1; pages already saved stay on disk.
        if (!image.save(out.filePath(QStringLiteral("basic-page%1.png").arg(page))))
            return 1;
    }
    return 0;
}
