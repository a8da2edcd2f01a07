#include "blocks/FormAnalogInputs.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/IOReadout.h"
#include "model/ClassOrvanta.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

enum Row { Destination = 0, Polarity = 1, Status = 2, Filtering = 3, Type = 4, Cal0 = 5, Cal100 = 6, Bias = 7,
           Gain = 8, Invert = 9, DestinationParam = 10 };

constexpr int PolarityOffset = 27;
constexpr int StatusOffset = 138;
constexpr int TypeOffset = 32;

} // namespace

FormAnalogInputs::FormAnalogInputs(const BlockSpec &spec, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(spec, host, instance, parent)
{
    const int n = instance;
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(0)"),
                                            QString::number(IOReadout::analogInputTerminal(n)),
                                            QStringLiteral("Analog Input Terminal"), QRect(314, 10, 32, 21));
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(1)"),
                                            QString::number(IOReadout::analogInputCommon(n)),
                                            QStringLiteral("Common"), QRect(356, 10, 32, 21));
    LabelInputStatus = BlockLayout::caption(this, QStringLiteral("LabelInputStatus"), QStringLiteral("0.00 V"),
                                            QRect(280, 300, 90, 21));
    LabelInputStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    VScrollSim = new QScrollBar(Qt::Vertical, this);
    VScrollSim->setObjectName(QStringLiteral("VScrollSim"));
    VScrollSim->setToolTip(QStringLiteral("Simulated input"));
    // The highest value at the top.
    VScrollSim->setInvertedAppearance(true);
    VScrollSim->setSingleStep(1);
    VScrollSim->setPageStep(40);
    VScrollSim->setRange(0, 4095);
    VScrollSim->setHidden(true);
    VScrollSim->installEventFilter(this);   // F1 from the scroll bar too
    // Only the user's moves arrive here: the refresh places the thumb with signals blocked.
    connect(VScrollSim, &QScrollBar::valueChanged, this, &FormAnalogInputs::simulate);
}

int FormAnalogInputs::statusTag() const
{
    return instance() + StatusOffset;
}

void FormAnalogInputs::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int right = 440;
    constexpr int chain = 300;     // left edge of the signal chain
    constexpr int mid = chain + 30;
    BlockLayout::placeRow(*this, Polarity, left, 14);
    BlockLayout::placeRow(*this, Filtering, left, 50);
    BlockLayout::placeRow(*this, Type, left, 86);
    BlockLayout::placeRow(*this, Cal0, left, 122);
    BlockLayout::placeRow(*this, Cal100, left, 148);
    BlockLayout::placeRow(*this, Gain, left, 184);
    BlockLayout::placeRow(*this, Bias, left, 220);
    BlockLayout::placeRow(*this, Invert, left, 256);
    BlockLayout::placeRow(*this, Status, left, 300);
    BlockLayout::placeRow(*this, Destination, right, 222);
    BlockLayout::placeRow(*this, DestinationParam, right, 258);

    // The chain, top to bottom, each block fed by its row.
    d.addLine(QLineF(mid, 31, mid, 46));
    d.addBox(QRectF(chain, 46, 60, 28), QStringLiteral("Filter"));
    d.addLine(QLineF(mid, 74, mid, 82));
    d.addBox(QRectF(chain, 82, 60, 28), QStringLiteral("V / mA"));
    d.addLine(QLineF(mid, 110, mid, 118));
    d.addBox(QRectF(chain, 118, 60, 52), QStringLiteral("Cal"));
    d.addLine(QLineF(mid, 170, mid, 180));
    d.addBox(QRectF(chain, 180, 60, 28), QStringLiteral("X"));
    d.addLine(QLineF(mid, 208, mid, 219));
    d.addCircle(QPointF(mid, 231), 12);
    d.addLabel(QRectF(mid - 12, 219, 24, 24), QStringLiteral("+"));
    d.addLine(QLineF(mid, 243, mid, 252));
    d.addBox(QRectF(chain, 252, 60, 28), QStringLiteral("+/-"));
    for (int y : {50, 86, 122, 148, 184, 256})
        d.addLine(QLineF(BlockLayout::rowRight(left, y), QPointF(chain, y + BlockLayout::RowHeight / 2)));
    d.addLine(QLineF(BlockLayout::rowRight(left, 220), QPointF(mid - 12, 231)));
    BlockLayout::ground(d, QPointF(372, 31));

    // The output: the link icon and on to the destination.
    d.addLine(QLineF(chain + 60, 266, 396, 266));
    if (LinkLine)
        LinkLine->setGeometry(396, 258, 24, 16);
    d.addLine(QLineF(QPointF(420, 266), BlockLayout::rowLeft(right, 258)), true);

    VScrollSim->setGeometry(410, 10, 17, 190);
    d.addLabel(QRectF(430, 10, 80, 18), QStringLiteral("Simulate"), Qt::AlignLeft | Qt::AlignVCenter);
    BlockLayout::placeButtons(*this, d, 336, right + BlockLayout::RowWidth + 10);
}

void FormAnalogInputs::refreshOwn(ClassOrvanta &device)
{
    const int n = instance();
    const qint32 polarity = device.ParamValue(n + PolarityOffset);
    LabelInputStatus->setText(IOReadout::analogInputLevel(Text1[Status]->text(), polarity,
                                                          device.ParamValue(n + TypeOffset)));
    if (host().isOnline()) {
        VScrollSim->setHidden(true);
        return;
    }
    VScrollSim->setHidden(false);
    // A status outside the range stands at the nearer end; nothing is written.
    const QSignalBlocker quiet(VScrollSim);
    VScrollSim->setRange(IOReadout::analogInputMinimum(polarity), IOReadout::analogInputMaximum(polarity));
    VScrollSim->setValue(device.ParamValue(statusTag()));
}

void FormAnalogInputs::simulate(int position)
{
    if (ClassOrvanta *device = host().currentDevice())
        device->setParamValue(statusTag(), position);
}
