/*
 * Lays out three stored pictures of one control loop's step response side by side, each with its
 * caption, on a fixed-size strip inside a scroll area. The loop number picks the window title and
 * the picture names; any loop other than 0 or 1 is treated as the velocity loop. The window opens
 * at the full content size. ArrangeScrollBars sets the bars' page and single steps again after
 * each resize and each change of a bar's range.
 */
#include "wizards/FormExampleWaveforms.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gui/DialogFrame.h"
#include "ui/WindowHelpers.h"

namespace {

// Pictures of 320 x 256, 8 pixels apart, captions under them; the strip sits
// with a margin inside the viewport.
constexpr int PictureWidth = 320;
constexpr int PictureHeight = 256;
// 320 pixels of picture plus an 8-pixel gap.
constexpr int PictureStep = 328;
constexpr int CaptionHeight = 57;
constexpr int MarginX = 32;
constexpr int MarginY = 24;

} // namespace

QString FormExampleWaveforms::loopTitle(int loop)
{
    switch (loop) {
    case 0: return QStringLiteral("Current Loop Waveform Examples");
    case 1: return QStringLiteral("Field Loop Waveform Examples");
    default: return QStringLiteral("Velocity Loop Waveform Examples");
    }
}

QStringList FormExampleWaveforms::pictureNames(int loop)
{
    // For example, loop 1 gives "f_loop_ud", "f_loop_od" and "f_loop_cd".
    const QString prefix = loop == 0 ? QStringLiteral("c_loop_") : loop == 1 ? QStringLiteral("f_loop_") : QStringLiteral("v_loop_");
    return {prefix + QStringLiteral("ud"), prefix + QStringLiteral("od"), prefix + QStringLiteral("cd")};
}

QImage FormExampleWaveforms::picture(const QString &name)
{
    // The pictures are stored under upper-case names.
    return QImage(QStringLiteral(":/waveforms/") + name.toUpper() + QStringLiteral(".png"));
}

FormExampleWaveforms::FormExampleWaveforms(int loop, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormExampleWaveforms"));
    setWindowTitle(loopTitle(loop));

    // picInner: the three pictures and their captions.
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("picInner"));
    // 2 × 328 + 320 = 976 by 256 + 57 = 313, and with the margins the content is 1040 by 361.
    const int stripWidth = 2 * PictureStep + PictureWidth;
    const int stripHeight = PictureHeight + CaptionHeight;
    strip->setFixedSize(stripWidth, stripHeight);
    const QStringList names = pictureNames(loop);
    const QStringList captions = {QStringLiteral("Underdamped (UD)"), QStringLiteral("Overdamped (OD)"),
                                  QStringLiteral("Critically Damped (CD)")};
    for (int i = 0; i < 3; ++i) {
        auto *image = new QLabel(strip);
        image->setObjectName(QStringLiteral("Image1_%1").arg(i));
        // An unknown name gives a null QImage, so the label stays empty.
        image->setPixmap(QPixmap::fromImage(picture(names.at(i))));
        image->setGeometry(i * PictureStep, 0, PictureWidth, PictureHeight);
        auto *caption = new QLabel(captions.at(i), strip);
        caption->setObjectName(QStringLiteral("LabelDescription%1").arg(i));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Each caption starts 4 pixels below its picture and fills the rest of the caption height.
        caption->setGeometry(i * PictureStep, PictureHeight + 4, PictureWidth + 1, CaptionHeight - 4);
    }
    auto *content = new QWidget;
    content->setFixedSize(stripWidth + 2 * MarginX, stripHeight + 2 * MarginY);
    strip->setParent(content);
    strip->move(MarginX, MarginY);

    // picOuter: the viewport; its bars show only when needed.
    m_viewport = new QScrollArea(this);
    m_viewport->setObjectName(QStringLiteral("picOuter"));
    m_viewport->setWidget(content);
    // The content keeps its fixed size, so a viewport smaller than it brings up the bars instead
    // of shrinking the pictures.
    m_viewport->setWidgetResizable(false);
    m_viewport->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_viewport->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QScrollBar *bar : {m_viewport->horizontalScrollBar(), m_viewport->verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, &FormExampleWaveforms::ArrangeScrollBars);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewport);
    DialogFrame::apply(this, DialogFrame::WithCloseBox, DialogFrame::Resizable);
    // Adds the scroll area's frame on each side so that, at first, the whole content fits with no
    // bars.
    resize(content->width() + 2 * m_viewport->frameWidth(), content->height() + 2 * m_viewport->frameWidth());
    CenterOnOwner(this, parent);
}

void FormExampleWaveforms::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ArrangeScrollBars();
}

void FormExampleWaveforms::ArrangeScrollBars()
{
    // A page is the viewport's size, a step a fifth of it; never 0, so the
    // bars always move.
    const QSize inner = m_viewport->viewport()->size();
    QScrollBar *h = m_viewport->horizontalScrollBar();
    QScrollBar *v = m_viewport->verticalScrollBar();
    h->setPageStep(std::max(1, inner.width()));
    // For example, a viewport 1040 pixels wide gives a page of 1040 and a single step of 208.
    h->setSingleStep(std::max(1, qRound(inner.width() / 5.0)));
    v->setPageStep(std::max(1, inner.height()));
    v->setSingleStep(std::max(1, qRound(inner.height() / 5.0)));
}
