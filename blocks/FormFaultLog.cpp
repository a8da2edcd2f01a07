/*
 * Shows the drive's fault log and offers fault clearing. Each log entry is a fault bit word
 * followed by a drive clock stamp. FaultHistoryText reads them all into one line each, and
 * refreshOwn puts that text in a read-only box sized to show every line at once. Clear Fault
 * writes a fault reset command. Clear Fault Log, shown only in checkout mode, starts a
 * ClearFaultLogSequence unless a fault is present.
 */
#include "blocks/FormFaultLog.h"

#include "blocks/BlockDiagram.h"
#include "blocks/ClearFaultLogSequence.h"
#include "blocks/BlockLayout.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveClockStamp.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Bit k of a fault word is named by entry k: eleven names, each ending in ", ".
const char *const FaultNames[] = {
    "Field Loss, ",        "VFB Loss, ",         "OverVoltage, ",      "OverSpeed, ",
    "OverCurrent, ",       "OverTemp, ",         "PhaseLoss, ",        "CT ID Board Error, ",
    "Phase Lock Error, ",  "Thermistor Open, ",  "External Fault, ",
};
constexpr int HistoryLines = FaultLogEntries;

} // namespace

FormFaultLog::FormFaultLog(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    TextFaultLog = new QPlainTextEdit(this);
    TextFaultLog->setObjectName(QStringLiteral("TextFaultLog"));
    TextFaultLog->setReadOnly(true);
    TextFaultLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // No vertical scroll bar is needed because layoutControls makes the box tall enough for every
    // entry.
    TextFaultLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextFaultLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LabelMostRecent = BlockLayout::caption(this, QStringLiteral("LabelMostRecent"), QStringLiteral("Most Recent"), QRect());
    LabelOldest = BlockLayout::caption(this, QStringLiteral("LabelOldest"), QStringLiteral("Oldest"), QRect());
    for (QLabel *l : {LabelMostRecent, LabelOldest})
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    CommandClearFault = new QPushButton(QStringLiteral("&Clear Fault"), this);
    CommandClearFault->setObjectName(QStringLiteral("CommandClearFault"));
    connect(CommandClearFault, &QPushButton::clicked, this, &FormFaultLog::CommandClearFault_Click);
    CommandClearFaultLog = new QPushButton(QStringLiteral("Clear Fault Log"), this);
    CommandClearFaultLog->setObjectName(QStringLiteral("CommandClearFaultLog"));
    connect(CommandClearFaultLog, &QPushButton::clicked, this, &FormFaultLog::CommandClearFaultLog_Click);
    for (QWidget *w : std::initializer_list<QWidget *>{TextFaultLog, CommandClearFault, CommandClearFaultLog})
        w->installEventFilter(this);   // F1 from these too
    // Checkout mode decides once, here: outside it Clear Fault waits for the
    // first refresh and Clear Fault Log is not offered at all.
    if (!CheckoutMode) {
        CommandClearFault->setEnabled(false);
        CommandClearFaultLog->setVisible(false);
    }
    setTabOrder(Text1.last(), TextFaultLog);
    setTabOrder(TextFaultLog, CommandClearFault);
    setTabOrder(CommandClearFault, CommandClearFaultLog);
    setTabOrder(CommandClearFaultLog, CommandHelp);
    setTabOrder(CommandHelp, CommandClose);
}

QString FormFaultLog::RefusalText()
{
    return QStringLiteral("Please clear currently lathched fault, and try again.");
}

// Only bits 0 to 10 are named, and higher bits add nothing. Example: code 5 (bits 0 and 2) gives
// "Field Loss, OverVoltage, ". A zero code gives "None, ". The trailing ", " joins the weekday
// that follows.
QString FormFaultLog::GetFault(qint32 FaultCode)
{
    QString text;
    for (int bit = 0; bit < int(std::size(FaultNames)); ++bit)
        if (FaultCode & (1 << bit))
            text += QLatin1String(FaultNames[bit]);
    return text.isEmpty() ? QStringLiteral("None, ") : text;
}

QString FormFaultLog::GetFaultData(qint32 Fault) const
{
    const ClassOrvanta *d = host().currentDevice();
    // A negative tag, or an entry reaching past the software parameters, gives an empty string and
    // so a blank line.
    if (!d || Fault < 0 || Fault + FaultLogEntrySize > d->ParamCountSoftware())
        return QString();
    // The clock stamp follows the fault word, starting at the next tag.
    const DriveClockStamp stamp = DriveClockStamp::read(*d, Fault + 1);
    return GetFault(d->ParamValue(Fault)) + stamp.weekdayText(Devices::Orva()) + QStringLiteral(", ") + stamp.dateText()
           + QStringLiteral(", ") + stamp.timeText();
}

QString FormFaultLog::FaultHistoryText() const
{
    QString history;
    // Entries lie FaultLogEntrySize tags apart from FaultLogTagFirst, and each one, the last
    // included, ends in CRLF.
    for (int k = 0; k < FaultLogEntries; ++k)
        history += GetFaultData(FaultLogTagFirst + k * FaultLogEntrySize) + QStringLiteral("\r\n");
    return history;
}

void FormFaultLog::refreshOwn(ClassOrvanta &device)
{
    // QPlainTextEdit returns its lines separated by "\n", so without this conversion the
    // comparison would never match and the box would be rewritten on every refresh.
    const QString history = FaultHistoryText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (TextFaultLog->toPlainText() != history) {
        // Keep the reader's place while the text is replaced.
        const int scrolled = TextFaultLog->horizontalScrollBar()->value();
        TextFaultLog->setPlainText(history);
        TextFaultLog->horizontalScrollBar()->setValue(scrolled);
    }
    // Outside checkout mode this overrides the constructor's disabling: Clear Fault is enabled
    // only while a latched fault is non-zero.
    CommandClearFault->setEnabled(device.ParamValue(TagLatchedFault) != 0);
}

void FormFaultLog::CommandClearFault_Click()
{
    // With no current device the click does nothing.
    if (ClassOrvanta *d = host().currentDevice())
        DriveCommand::write(*d, TagFaultReset, 1);
}

void FormFaultLog::CommandClearFaultLog_Click()
{
    ClassOrvanta *d = host().currentDevice();
    if (!d)
        return;
    // A fault still present would be logged again at once.
    if (d->ParamValue(TagPresentFault) != 0) {
        ShowMessage(RefusalText(), MessageService::OkOnly | MessageService::Exclamation, host().programTitle());
        return;
    }
    ClearFaultLogSequence::start(*d);
}

void FormFaultLog::layoutControls()
{
    using L = BlockLayout;
    constexpr int left = 10;
    constexpr int pitch = 26;
    for (int row = 0; row < Label1.size(); ++row)
        L::placeRow(*this, row, left, 10 + row * pitch);
    const int top = 10 + int(Label1.size()) * pitch + 12;
    const QFontMetrics metrics(TextFaultLog->font());
    const int frame = 2 * TextFaultLog->frameWidth() + 2 * int(TextFaultLog->document()->documentMargin());
    // Height is one line spacing per entry plus frame, margins and the horizontal scroll bar, so
    // no entry is hidden.
    const int height = HistoryLines * metrics.lineSpacing() + frame + TextFaultLog->horizontalScrollBar()->sizeHint().height();
    constexpr int labels = 80;
    constexpr int width = 700;
    TextFaultLog->setGeometry(left + labels + 6, top, width - left - labels - 6 - 10, height);
    LabelMostRecent->setGeometry(left, top + 3, labels, metrics.lineSpacing() + 2);
    // The Oldest label lines up with the last line of the box.
    LabelOldest->setGeometry(left, top + 3 + (HistoryLines - 1) * metrics.lineSpacing(), labels, metrics.lineSpacing() + 2);
    const int y = top + height + 12;
    constexpr int w = 100;
    constexpr int h = 25;
    CommandClearFault->setGeometry(left, y, w, h);
    CommandClearFaultLog->setGeometry(left + w + 6, y, w + 10, h);
    L::placeButtons(*this, *diagram(), y, width);
}
