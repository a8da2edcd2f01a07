/*
 * Holds the drawing behind a block window as lists of lines, marks, boxes, circles, labels,
 * segments and switches. Each add call appends to its list and returns the new item's index, which
 * the setters take later. The still items are painted once into a cached image of the window's
 * background, and that image is redrawn only after changed() marks it stale. Segments and switches
 * are painted over the image in every paint event, so toggling one repaints only its own small
 * area. The query methods report the geometry as it is painted, for checks that wires meet their
 * targets and that texts fit their boxes.
 */
#include "blocks/BlockDiagram.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

BlockDiagram::BlockDiagram(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlockDiagram"));
    // Clicks pass through the drawing to the controls, since placeButtons stretches it over the
    // whole window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The drawing paints the window's background itself, from a picture kept
    // until something in it changes: a value box repainted over it costs a
    // copy of that box's rectangle, not a fresh drawing of every line.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Any change to a still item invalidates the cached picture and schedules a full repaint. The
// picture is rebuilt only in the next paintEvent, so several adds in a row cost one redraw.
void BlockDiagram::changed()
{
    m_pictureStale = true;
    update();
}

namespace {

// The area a moving element paints, with room for its widest pen and dots.
QRect areaOf(const QLineF &line)
{
    // The rectangle spanned by the two ends, normalized so that reversed lines work, then padded 4
    // px on each side. For example, (10,20)-(50,20) gives x 6 to 54 and y 16 to 24, which covers
    // half of the 5-wide active pen.
    return QRectF(line.p1(), line.p2()).normalized().adjusted(-4, -4, 4, 4).toAlignedRect();
}

QRect areaOf(const DiagramSwitch &s)
{
    QRectF r = s.outline();
    r |= QRectF(s.actuatorOrigin(), QSizeF(0, 0));
    // Normalized before padding, so an outline given with a negative width or height still yields
    // a positive area. The padding is 5 px, one more than a line's.
    return r.normalized().adjusted(-5, -5, 5, 5).toAlignedRect();
}

} // namespace

void BlockDiagram::changeEvent(QEvent *event)
{
    // Palette and font changes alter the background fill and the text baked into the cached
    // picture, so the picture must be redrawn.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        changed();
    QWidget::changeEvent(event);
}

int BlockDiagram::addLine(const QLineF &line, bool dashed)
{
    m_lines.push_back({line, dashed});
    changed();
    return int(m_lines.size()) - 1;
}

int BlockDiagram::addMark(const QLineF &line)
{
    // A mark is stored as an undashed line with its mark flag set. It paints exactly like a line
    // and differs only in strokes(), where it is reported as not a wire.
    m_lines.push_back({line, false, true});
    changed();
    return int(m_lines.size()) - 1;
}

int BlockDiagram::addBox(const QRectF &box, const QString &text)
{
    m_boxes.push_back({box, text});
    changed();
    return int(m_boxes.size()) - 1;
}

int BlockDiagram::addCircle(const QPointF &centre, qreal radius, bool filled)
{
    // New circles start visible.
    m_circles.push_back({centre, radius, filled, true});
    changed();
    return int(m_circles.size()) - 1;
}

int BlockDiagram::addLabel(const QRectF &box, const QString &text, Qt::Alignment alignment)
{
    m_labels.push_back({box, text, alignment});
    changed();
    return int(m_labels.size()) - 1;
}

int BlockDiagram::addSegment(const QLineF &line)
{
    // Segments start inactive, drawn 1 wide, and are not in the cached picture. Adding one still
    // marks the picture stale and forces a full repaint.
    m_segments.push_back({line, false});
    changed();
    return int(m_segments.size()) - 1;
}

int BlockDiagram::addSwitch(const DiagramSwitch &diagramSwitch)
{
    m_switches.push_back(diagramSwitch);
    changed();
    return int(m_switches.size()) - 1;
}

void BlockDiagram::setSegmentActive(int segment, bool active)
{
    // Out-of-range indices and unchanged states return without any repaint.
    if (segment < 0 || segment >= m_segments.size() || m_segments[segment].active == active)
        return;
    m_segments[segment].active = active;
    // Only the segment's padded area is repainted. The cached picture stays valid, because
    // segments are drawn over it.
    update(areaOf(m_segments[segment].line));
}

bool BlockDiagram::segmentActive(int segment) const
{
    // An out-of-range index reads as inactive, so segmentWidth gives InactiveWidth (1) for it.
    return segment >= 0 && segment < m_segments.size() && m_segments.at(segment).active;
}

int BlockDiagram::segmentWidth(int segment) const
{
    return segmentActive(segment) ? ActiveWidth : InactiveWidth;
}

void BlockDiagram::setSwitchPosition(int index, int contact)
{
    if (index < 0 || index >= m_switches.size())
        return;
    DiagramSwitch &s = m_switches[index];
    // The position is compared before and after setPosition, and only a real change in the
    // reported position triggers a repaint of the switch's area.
    const int before = s.position();
    s.setPosition(contact);
    if (s.position() != before)
        update(areaOf(s));
}

const DiagramSwitch &BlockDiagram::diagramSwitch(int index) const
{
    return m_switches.at(index);
}

void BlockDiagram::setLabelText(int label, const QString &text)
{
    // Labels live in the cached picture, so a text change forces a full redraw. Equal text is
    // ignored to avoid that cost.
    if (label < 0 || label >= m_labels.size() || m_labels[label].text == text)
        return;
    m_labels[label].text = text;
    changed();
}

QString BlockDiagram::labelText(int label) const
{
    return label >= 0 && label < m_labels.size() ? m_labels.at(label).text : QString();
}

void BlockDiagram::setCircleVisible(int circle, bool visible)
{
    // Visibility is baked into the cached picture, so a change invalidates the whole picture, and
    // an unchanged value is ignored.
    if (circle < 0 || circle >= m_circles.size() || m_circles[circle].visible == visible)
        return;
    m_circles[circle].visible = visible;
    changed();
}

bool BlockDiagram::circleVisible(int circle) const
{
    return circle >= 0 && circle < m_circles.size() && m_circles.at(circle).visible;
}

QStringList BlockDiagram::texts() const
{
    QStringList list;
    // Boxes come first, then labels. Boxes with empty text are skipped, but every label is listed
    // even when its text is empty, so there is one entry per label.
    for (const Box &b : m_boxes)
        if (!b.text.isEmpty())
            list << b.text;
    for (const Label &l : m_labels)
        list << l.text;
    return list;
}

QVector<BlockDiagram::Stroke> BlockDiagram::strokes() const
{
    QVector<Stroke> list;
    for (const Line &l : m_lines)
        list.push_back({l.line, !l.mark});
    for (const Segment &s : m_segments)
        list.push_back({s.line, true});
    for (const DiagramSwitch &s : m_switches) {
        const QRectF o = s.outline();
        for (const QLineF &edge : {QLineF(o.topLeft(), o.topRight()), QLineF(o.topRight(), o.bottomRight()),
                                   QLineF(o.bottomRight(), o.bottomLeft()), QLineF(o.bottomLeft(), o.topLeft())})
            list.push_back({edge, false});
        // A copy is stepped through every contact, so the selector and actuator ends can be read
        // for each position while the real switch stays put and the method stays const. A
        // two-contact switch adds 4 edges plus 4 strokes.
        DiagramSwitch each = s;
        for (int c = 0; c < s.contacts().size(); ++c) {
            each.setPosition(c);
            list.push_back({QLineF(s.pivot(), each.selectorEnd()), false});
            list.push_back({QLineF(each.actuatorOrigin(), each.actuatorEnd()), false});
        }
    }
    return list;
}

QVector<QRectF> BlockDiagram::boxes() const
{
    QVector<QRectF> list;
    for (const Box &b : m_boxes)
        list << b.box;
    return list;
}

QVector<QRectF> BlockDiagram::circles() const
{
    QVector<QRectF> list;
    for (const Circle &c : m_circles)
        list << QRectF(c.centre.x() - c.radius, c.centre.y() - c.radius, 2 * c.radius, 2 * c.radius);
    return list;
}

QVector<QPointF> BlockDiagram::switchPoints() const
{
    QVector<QPointF> list;
    for (const DiagramSwitch &s : m_switches)
        list << s.contacts() << s.pivot();
    return list;
}

QVector<QRectF> BlockDiagram::switchOutlines() const
{
    QVector<QRectF> list;
    for (const DiagramSwitch &s : m_switches)
        list << s.outline();
    return list;
}

QVector<BlockDiagram::TextArea> BlockDiagram::textAreas() const
{
    const QFontMetricsF metrics(font());
    QVector<TextArea> list;
    const auto add = [&](const QRectF &box, int alignment, const QString &text) {
        // Texts that are empty or whitespace-only give no area.
        if (text.trimmed().isEmpty())
            return;
        // Painted clipped to its box.
        list.push_back({metrics.boundingRect(box, alignment, text).intersected(box), text});
    };
    for (const Box &b : m_boxes)
        add(b.box, Qt::AlignCenter, b.text);
    for (const Label &l : m_labels)
        add(l.box, int(l.alignment), l.text);
    return list;
}

void BlockDiagram::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    // The picture is sized in device pixels: a 400x300 widget at ratio 1.5 needs 600x450.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The picture takes the format of what it is copied onto, so a copy
    // needs no conversion.
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // When the painter's device is itself a QImage, its format is adopted. Otherwise the picture
    // stays ARGB32 premultiplied.
    if (const auto *target = dynamic_cast<const QImage *>(p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr))
        format = target->format();
    // A resize, a ratio change or a new target format reallocates the picture. The new image
    // starts uninitialised, so it is marked stale and refilled below.
    if (m_picture.size() != pixels || m_picture.format() != format) {
        m_picture = QImage(pixels, format);
        m_picture.setDevicePixelRatio(ratio);
        m_pictureStale = true;
    }
    if (m_pictureStale) {
        QPainter still(&m_picture);
        // The widget is opaque-painted, so nothing else clears the image. The fill uses logical
        // coordinates, and with the device pixel ratio set on the image it covers every pixel.
        still.fillRect(rect(), palette().brush(QPalette::Window));
        paintStill(still);
        m_pictureStale = false;
    }
    // Only the parts repainted: a refresh dirties many small boxes, whose
    // bounding rectangle is often the whole window.
    for (const QRect &part : event->region())
        p.drawImage(part, m_picture, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    // What a refresh moves is drawn over the picture, where it lies in the area.
    const QRect r = event->rect();
    // The bounding rectangle r serves for a cheap overlap test per item, while the clip keeps the
    // drawing inside the dirty parts themselves.
    p.setClipRegion(event->region());
    p.setRenderHint(QPainter::Antialiasing);
    for (const Segment &seg : m_segments) {
        if (!areaOf(seg.line).intersects(r))
            continue;
        // The pen width follows the state: 5 wide while active, 1 otherwise.
        p.setPen(QPen(Qt::black, seg.active ? ActiveWidth : InactiveWidth));
        p.drawLine(seg.line);
    }
    for (const DiagramSwitch &sw : m_switches)
        if (areaOf(sw).intersects(r))
            sw.paint(p);
}

void BlockDiagram::paintStill(QPainter &p) const
{
    // Painting runs in a fixed order of lines, boxes, circles, then labels. Labels therefore land
    // on top of everything, and filled circles cover the lines beneath them.
    p.setRenderHint(QPainter::Antialiasing);
    for (const Line &l : m_lines) {
        p.setPen(QPen(Qt::black, 1, l.dashed ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(l.line);
    }
    p.setPen(QPen(Qt::black, 1));
    for (const Box &b : m_boxes) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.box);
        if (!b.text.isEmpty())
            p.drawText(b.box, Qt::AlignCenter, b.text);
    }
    for (const Circle &c : m_circles) {
        if (!c.visible)
            continue;
        // The brush is set for each circle, since filled and hollow circles alternate freely.
        p.setBrush(c.filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        p.drawEllipse(c.centre, c.radius, c.radius);
    }
    p.setBrush(Qt::NoBrush);
    for (const Label &l : m_labels)
        p.drawText(l.box, int(l.alignment), l.text);
}
