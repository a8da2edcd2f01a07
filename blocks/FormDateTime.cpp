/*
 * Shows the drive's clock and the PC's clock side by side and copies the PC's clock into the
 * drive. refreshOwn reads the drive clock from the fields starting at TagClockSeconds, reads
 * systemClock once, and rewrites only labels whose text changed. CommandSet_Click breaks one clock
 * reading into fields and writes them to consecutive tags. The layout uses fixed geometry in a
 * grid of rows 28 apart.
 */
#include "blocks/FormDateTime.h"

#include "blocks/BlockLayout.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveClockStamp.h"
#include "model/Tags.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Top to bottom on the screen.
const char *const ShownOrder[] = {"Day", "Month", "Date", "Year", "Hours", "Minutes", "Seconds"};

constexpr int Left = 10;
constexpr int Top = 12;
constexpr int Pitch = 28;
// The readout column starts 24 right of a full row.
constexpr int Right = Left + BlockLayout::RowWidth + 24;
constexpr int TextWidth = 190;
constexpr int ButtonWidth = 110;
constexpr int ButtonHeight = 25;

// A fixed locale keeps weekday names and AM/PM the same whatever the PC's locale; it is built
// once, on first use.
const QLocale &usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QLabel *heading(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

QLabel *readout(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

FormDateTime::FormDateTime(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    m_driveHeading = heading(this, QStringLiteral("LabelDriveHeading"), QStringLiteral("Drive"));
    LabelDriveDate = readout(this, QStringLiteral("LabelDriveDate"));
    LabelDriveTime = readout(this, QStringLiteral("LabelDriveTime"));
    m_systemHeading = heading(this, QStringLiteral("LabelSystemHeading"), QStringLiteral("System"));
    LabelSystemDate = readout(this, QStringLiteral("LabelSystemDate"));
    LabelSystemTime = readout(this, QStringLiteral("LabelSystemTime"));
    CommandSet = new QPushButton(QStringLiteral("&Set to System"), this);
    CommandSet->setObjectName(QStringLiteral("CommandSet"));
    CommandSet->setToolTip(QStringLiteral("Sets drive date/time to System date/time"));
    CommandSet->installEventFilter(this);   // F1 from the button too
    connect(CommandSet, &QPushButton::clicked, this, &FormDateTime::CommandSet_Click);

    // Tab runs down the rows as they are shown, then along the buttons.
    for (int i = 0; i + 1 < int(std::size(ShownOrder)); ++i)
        setTabOrder(box(ShownOrder[i]), box(ShownOrder[i + 1]));
    // After the last shown row, Tab moves to the buttons.
    setTabOrder(box("Seconds"), CommandSet);
    setTabOrder(CommandSet, CommandHelp);
    setTabOrder(CommandHelp, CommandClose);
}

QString FormDateTime::systemDateText(const QDate &date)
{
    // M and d have no leading zero, and yy is a two-digit year.
    return usEnglish().toString(date, QStringLiteral("dddd, M/d/yy"));
}

QString FormDateTime::systemTimeText(const QTime &time)
{
    // AP makes h a 12-hour hour without a leading zero; minutes and seconds are always two digits.
    return usEnglish().toString(time, QStringLiteral("h:mm:ss AP"));
}

void FormDateTime::layoutControls()
{
    for (int i = 0; i < int(std::size(ShownOrder)); ++i)
        BlockLayout::placeRow(*this, ShownOrder[i], Left, Top + i * Pitch);
    // The drive readouts line up with rows 0 to 2 and the system readouts with rows 4 to 6,
    // leaving row 3 as a gap.
    m_driveHeading->setGeometry(Right, Top, TextWidth, BlockLayout::RowHeight);
    LabelDriveDate->setGeometry(Right, Top + Pitch, TextWidth, BlockLayout::RowHeight);
    LabelDriveTime->setGeometry(Right, Top + 2 * Pitch, TextWidth, BlockLayout::RowHeight);
    m_systemHeading->setGeometry(Right, Top + 4 * Pitch, TextWidth, BlockLayout::RowHeight);
    LabelSystemDate->setGeometry(Right, Top + 5 * Pitch, TextWidth, BlockLayout::RowHeight);
    LabelSystemTime->setGeometry(Right, Top + 6 * Pitch, TextWidth, BlockLayout::RowHeight);

    const int width = Right + TextWidth + 10;
    // Below the seven rows: 12 + 7 × 28 + 10 = 218.
    const int y = Top + 7 * Pitch + 10;
    constexpr int closeWidth = 84;
    CommandSet->setGeometry(Left, y, ButtonWidth, ButtonHeight);
    // Close sits at the right edge, and Help sits 6 to its left.
    CommandClose->setGeometry(width - 10 - closeWidth, y, closeWidth, ButtonHeight);
    CommandHelp->setGeometry(width - 10 - 2 * closeWidth - 6, y, closeWidth, ButtonHeight);
    setFixedSize(width, y + ButtonHeight + 12);
    // An empty layout marks the controls as placed, so a later show keeps them.
    auto *placed = new QVBoxLayout(this);
    placed->setSizeConstraint(QLayout::SetNoConstraint);
}

void FormDateTime::refreshOwn(ClassOrvanta &device)
{
    // Only changed text is written to a label.
    const DriveClockStamp drive = DriveClockStamp::read(device, TagClockSeconds);
    const QString date = drive.weekdayText(Devices::Orva()) + QStringLiteral(", ") + drive.dateText();
    if (LabelDriveDate->text() != date)
        LabelDriveDate->setText(date);
    const QString time = drive.timeText();
    if (LabelDriveTime->text() != time)
        LabelDriveTime->setText(time);

    // The date and the time come from a single reading of the clock, so they cannot straddle
    // midnight.
    const QDateTime now = systemClock();
    const QString systemDate = systemDateText(now.date());
    if (LabelSystemDate->text() != systemDate)
        LabelSystemDate->setText(systemDate);
    const QString systemTime = systemTimeText(now.time());
    if (LabelSystemTime->text() != systemTime)
        LabelSystemTime->setText(systemTime);
}

void FormDateTime::CommandSet_Click()
{
    // With no current device nothing is written.
    ClassOrvanta *device = host().currentDevice();
    if (!device)
        return;
    // One reading of the clock, so the seven fields describe one instant.
    const QVector<qint32> fields = DriveClockStamp::of(systemClock()).values();
    // A refused field is reported by the model; the others are still written.
    for (int k = 0; k < fields.size(); ++k)
        device->setParamValue(TagClockSeconds + k, fields.at(k));
}
