#include "wizards/FormFirmware.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "firmware/FirmwareImageLoader.h"
#include "firmware/FirmwareTransfer.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowHost.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString title()
{
    return QString::fromLatin1(FormFirmware::Caption);
}

int say(const QString &text, int style = MessageService::Exclamation)
{
    return ShowMessage(text, style, title());
}

// The step's texts, the heading first.
QStringList stepTexts(int step)
{
    switch (step) {
    case 1:
        return {QStringLiteral("Introduction!"),
                QStringLiteral("This Tutorant (Wizard) will help you upgrade the firmware in an Orvanta."),
                QStringLiteral("You can press Back at any time to change your selections."),
                QStringLiteral("Warning: Upgrading the Orvanta firmware will reset all parameters back to the factory "
                               "defaults values. If it is desired to retain the current settings, please exit this "
                               "wizard and save the current settings to a file. Then return to this wizard to upgrade "
                               "the firmware. Once complete, the saved settings can be restored to the drive."),
                QStringLiteral("Please click Next to begin.")};
    case 2:
        return {QStringLiteral("Place drive in programming mode."),
                QStringLiteral("On the Control Board, move Jumper J1 to the EEPGM postion. The jumper is located on the "
                               "left hand side of the control board above the FAULT RESET pushbutton."),
                QStringLiteral("After moving the jumper, press the SW2 pushbutton (processor reset). The button is "
                               "located sllightly above and to the right of the J1 jumper."),
                QStringLiteral("The display should indicate that the Orrvanta is in the EEPROM programming mode. "
                               "Furthermore, the green Run LED should begin flashing indicating that the drive is ready "
                               "for firmware programming."),
                QStringLiteral("Do not proceed if the Run LED is not flashing. Verify the steps above have been "
                               "completed correctly or contact Morvane for assistance.")};
    case 3:
        return {QStringLiteral("Select upgrading options."),
                QStringLiteral("Please indicate which items are to be upgraded. In a typical upgrade, both should be "
                               "selected."),
                QStringLiteral("The firmware is now ready to be upgraded.  Press Next to continue.")};
    case 4:
        return {QStringLiteral("Upgrading...")};
    case 5:
        return {QStringLiteral("Place drive in normal mode."), QStringLiteral("Place Jumper J1 in the NORM postion."),
                QStringLiteral("Press the SW2 (processor reset) button. The drive should reset and go through the "
                               "initialization process."),
                QStringLiteral("If all 5 of the LEDs are flashing, an error has occured during the upgrade process. "
                               "Press Cancel and re-run the wizard.")};
    case 6:
        return {QStringLiteral("Finished!"),
                QStringLiteral("Congratulations! You have sucessfully upgraded the Orvanta firmware."),
                QStringLiteral("Press Finish to exit.")};
    default:
        return {};
    }
}

// A control board with the jumper J1 in the programming (EEPGM) or the
// normal (NORM) place, and the reset button SW2 beside it.
void drawBoard(QPainter &p, bool programming, bool flashing)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 110, 60));
    p.drawRoundedRect(QRectF(8, 8, 110, 79), 4, 4);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(58, 18, 44, 24));            // the processor
    // Jumper header: three pins, the jumper over two of them.
    p.setBrush(QColor(220, 200, 80));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(22, 24 + i * 10), 2.5, 2.5);
    p.setBrush(QColor(30, 30, 160));
    p.drawRect(QRectF(17, programming ? 19 : 29, 10, 20));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSizeF(6);
    p.setFont(f);
    p.drawText(QPointF(30, 27), QStringLiteral("EEPGM"));
    p.drawText(QPointF(30, 47), QStringLiteral("NORM"));
    p.drawText(QPointF(14, 80), QStringLiteral("J1   SW2"));
    // SW2, the reset button.
    p.setPen(Qt::black);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QPointF(35, 64), 6, 6);
    // The Run LED.
    p.setBrush(flashing ? QColor(60, 240, 60) : QColor(20, 80, 20));
    p.drawEllipse(QPointF(100, 66), 4, 4);
    p.setPen(Qt::white);
    p.drawText(QPointF(84, 80), QStringLiteral("RUN"));
}

// Our own simple drawings, one per step.
QPixmap stepPicture(int step)
{
    QPixmap picture(126, 95);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (step) {
    case 2:
        drawBoard(p, true, true);
        break;
    case 5:
        drawBoard(p, false, false);
        break;
    case 3: {
        // Two items to choose, both ticked.
        p.setPen(QPen(Qt::black, 1.5));
        for (int i = 0; i < 2; ++i) {
            const QRectF box(20, 22 + i * 30, 16, 16);
            p.setBrush(Qt::white);
            p.drawRect(box);
            p.drawLine(box.topLeft() + QPointF(3, 8), box.topLeft() + QPointF(7, 13));
            p.drawLine(box.topLeft() + QPointF(7, 13), box.topLeft() + QPointF(14, 3));
            p.setBrush(QColor(160, 160, 160));
            p.drawRect(QRectF(44, 26 + i * 30, 60, 8));
        }
        break;
    }
    case 4: {
        // A memory chip with an arrow into it.
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(58, 25, 44, 46));
        for (int i = 0; i < 5; ++i) {
            p.drawLine(QPointF(52, 30 + i * 9), QPointF(58, 30 + i * 9));
            p.drawLine(QPointF(102, 30 + i * 9), QPointF(108, 30 + i * 9));
        }
        p.setPen(QPen(QColor(0, 90, 200), 4));
        p.drawLine(QPointF(12, 48), QPointF(42, 48));
        QPainterPath head;
        head.moveTo(48, 48);
        head.lineTo(38, 40);
        head.lineTo(38, 56);
        head.closeSubpath();
        p.fillPath(head, QColor(0, 90, 200));
        break;
    }
    case 6: {
        // A tick.
        p.setPen(QPen(QColor(0, 140, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(32, 50), QPointF(54, 72));
        p.drawLine(QPointF(54, 72), QPointF(96, 24));
        break;
    }
    default: {
        // A drive: a cabinet with its display and keys.
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(210, 210, 215));
        p.drawRect(QRectF(33, 8, 60, 79));
        p.setBrush(QColor(20, 60, 20));
        p.drawRect(QRectF(41, 16, 44, 16));
        p.setBrush(QColor(120, 120, 130));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(47 + i * 16, 46), 5, 5);
        p.drawRect(QRectF(43, 62, 40, 16));
        break;
    }
    }
    return picture;
}

// Step 4's item while no image is being written.
QString ItemUnknown()
{
    return QStringLiteral("Orvanta...");
}

QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

FormFirmware::FormFirmware(WindowHost &host, QWidget *parent)
    : WizardFrame(Variant::Firmware, host, parent)
{
    setObjectName(QStringLiteral("FormFirmware"));
    setWindowTitle(title());
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog of its own with no close box (the frame's firmware variant):
    // only its buttons, its own failure handling and the program's end close
    // it; a close request from the desktop goes through queryClose().
    setModal(false);

    // The transfer engine with its own port and master, at the master's
    // usual timings (220 ms response time-out, 60 ms end-of-frame silence).
    m_engine = new FirmwareTransfer(this);
    connect(m_engine, &FirmwareTransfer::progressChanged, this, &FormFirmware::refreshProgress);
    // Whole-program test runs shorten them as the in-process tests do:
    // DRAVIX_TEST_FIRMWARE_TIMINGS="silence ms,time-out ms".
    const QStringList timings = qEnvironmentVariable("DRAVIX_TEST_FIRMWARE_TIMINGS").split(QLatin1Char(','));
    if (timings.size() == 2) {
        m_engine->mbMaster().setMbGotFrameDuration(qint16(timings.at(0).toInt()));
        m_engine->mbMaster().setMbTimeoutDuration(qint16(timings.at(1).toInt()));
    }
    ApplyCommSettings();

    for (int step = 1; step <= 6; ++step)
        addPage(buildStep(step));
    m_options[0]->setChecked(true);
    m_options[1]->setChecked(true);
    start();

    // The main line stays offline while the window uses the port.
    host.setPortInUseElsewhere(true);

    CenterOnOwner(this, parent);
}

FormFirmware::~FormFirmware() = default;

QWidget *FormFirmware::buildStep(int step)
{
    auto *page = new QWidget;
    page->setMinimumSize(537, 257);
    auto *row = new QHBoxLayout(page);
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Image1_%1").arg(step));
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setPixmap(stepPicture(step));
    picture->setFixedSize(128, 97);
    row->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    row->addLayout(texts, 1);

    const QStringList lines = stepTexts(step);
    for (int i = 0; i < lines.size(); ++i) {
        QLabel *label = textLabel(lines.at(i), page);
        if (i == 0) {
            QFont heading = label->font();
            heading.setBold(true);
            heading.setPointSizeF(9.75);
            label->setFont(heading);
        }
        texts->addWidget(label);
        if (step == 3 && i == 1) {
            const QStringList names = {QStringLiteral("Firmware"), QStringLiteral("Menu")};
            for (int k = 0; k < 2; ++k) {
                m_options[k] = new QCheckBox(names.at(k), page);
                m_options[k]->setObjectName(QStringLiteral("CheckUpgradeOptions%1").arg(k));
                texts->addWidget(m_options[k]);
            }
        }
    }
    if (step == 4) {
        m_item = textLabel(ItemUnknown(), page);
        m_item->setObjectName(QStringLiteral("LabelIntro23"));
        texts->addWidget(m_item);
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Status:"), page), 0, 0);
        m_status = new QLabel(page);
        m_status->setObjectName(QStringLiteral("Label1_4"));
        grid->addWidget(m_status, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Completed:"), page), 1, 0);
        m_percentage = new QLabel(page);
        m_percentage->setObjectName(QStringLiteral("LabelPercentage"));
        grid->addWidget(m_percentage, 1, 1);
        grid->setColumnStretch(1, 1);
        texts->addLayout(grid);
        m_progress = new QProgressBar(page);
        m_progress->setObjectName(QStringLiteral("ProgressBar1"));
        m_progress->setTextVisible(false);
        texts->addWidget(m_progress);
    }
    texts->addStretch(1);
    return page;
}

void FormFirmware::ApplyCommSettings()
{
    // The line the main window uses now (already repaired at its start-up):
    // a port number or a device path, and baud, parity, 8 data bits, stop bits.
    const SerialSettings line = host().serialSettings();
    m_commPort = line.CommPort;
    m_commSettings = line.BaudRate + QLatin1Char(',') + line.Parity + QStringLiteral(",8,") + line.StopBits;
    try {
        m_engine->setSerialPort(m_commPort, m_commSettings);
    } catch (const AppError &) {
        // A port that cannot be set is reported when the upgrade opens it;
        // the window still opens.
    }
}

bool FormFirmware::Cancel() const
{
    return m_engine->Cancel();
}

void FormFirmware::setCancel(bool cancel)
{
    m_engine->setCancel(cancel);
}

void FormFirmware::refreshProgress()
{
    if (!m_progress)
        return;
    m_status->setText(m_engine->StatusText());
    m_percentage->setText(m_engine->PercentageText());
    m_progress->setRange(m_engine->ProgressMin(), m_engine->ProgressMax());
    m_progress->setValue(m_engine->ProgressValue());
}

bool FormFirmware::ValidateStep(int step)
{
    if (step != 3)
        return true;
    if (m_options[0]->isChecked() || m_options[1]->isChecked())
        return true;
    say(QStringLiteral("At least one option must be selected."));
    return false;
}

int FormFirmware::backStep(int current)
{
    // Going back skips the upgrade step.
    return current == 5 ? 3 : current - 1;
}

void FormFirmware::afterStepChange(int, int to)
{
    if (to == 4)
        UpgradeFactoryFirmware();
}

qint16 FormFirmware::registerRequest(qint32 command, qint16 tag, qint16 value, bool *ok)
{
    m_engine->setTransferDone(false);
    m_engine->RunEepromTransfer(command, tag, value);
    // Until the request has been answered or given up after its retries.
    if (m_engine->busy()) {
        QEventLoop loop;
        connect(m_engine, &FirmwareTransfer::transferEnded, &loop, [this, &loop] {
            if (!m_engine->busy())
                loop.quit();
        });
        loop.exec();
    }
    const bool answered = m_engine->TransferDone();
    if (ok)
        *ok = answered;
    return m_engine->RegisterValue();
}

qint16 FormFirmware::ReadParam(qint16 Tag, bool *ok)
{
    return registerRequest(FirmwareTransfer::CMD_READ_TAG, Tag, 0, ok);
}

qint16 FormFirmware::WriteParam(qint16 Tag, qint16 NewValue, bool *ok)
{
    return registerRequest(FirmwareTransfer::CMD_WRITE_TAG, Tag, NewValue, ok);
}

qint32 FormFirmware::writeImage(const QByteArray &image, qint32 memorySelector)
{
    m_engine->setPageSize(FirmwareImageLoader::PageSize);
    m_engine->setFirstPage(0);
    m_engine->setLastPage(FirmwareImageLoader::LastPage);
    m_engine->setMemorySelector(memorySelector);
    if (memorySelector == ModbusMaster::ExtFirmwareMemory) {
        // Bytes 0 and 1 of the firmware memory are its flag: the erase left
        // them 0xFF and only the final clear after a whole upgrade sets them.
        // Page 0 goes out (and is verified) with them as the erase left them,
        // so a transfer that fails part way never looks finished.
        QByteArray withFlagErased = image;
        withFlagErased[0] = char(0xFF);
        withFlagErased[1] = char(0xFF);
        m_engine->setFirmwareImage(withFlagErased);
    } else {
        m_engine->setFirmwareImage(image);
    }
    m_engine->setTransferStatus(FirmwareTransfer::TransferBusy);
    if (!m_engine->StartImageWrite())
        return -1;
    // Every way a transfer ends sets its status; the bound only guards
    // against a wait that would never end.
    if (m_engine->TransferStatus() == FirmwareTransfer::TransferBusy) {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_engine, &FirmwareTransfer::transferStatusChanged, &loop, [&loop](qint32 status) {
            if (status != FirmwareTransfer::TransferBusy)
                loop.quit();
        });
        guard.start(4 * 60 * 60 * 1000);
        loop.exec();
        if (m_engine->TransferStatus() == FirmwareTransfer::TransferBusy) {
            m_engine->setCancel(true);
            m_engine->RunEepromTransfer(FirmwareTransfer::CMD_CONTINUE);
            m_engine->setTransferStatus(FirmwareTransfer::TransferIdle);
        }
    }
    return m_engine->TransferStatus();
}

void FormFirmware::closeFromUpgrade()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_upgrading = false;
    m_closingFromUpgrade = true;
    close();
    m_closingFromUpgrade = false;
    m_endProgramAfterUpgrade = false;
}

void FormFirmware::UpgradeFactoryFirmware()
{
    const bool firmware = m_options[0]->isChecked();
    const bool menus = m_options[1]->isChecked();
    m_upgrading = true;
    bool cursorSet = false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet = true;

        // The images first, each into its own buffer: a missing or corrupt
        // file leaves the drive untouched.
        QByteArray firmwareImage;
        QByteArray menuImage;
        if (firmware) {
            m_item->setText(QStringLiteral("Orvanta Firmware"));
            m_status->setText(QStringLiteral("Opening Firmware File..."));
            m_percentage->clear();
            repaint();
            if (!FirmwareImageLoader::LoadFirmwareImage(&firmwareImage)) {
                say(QStringLiteral("Error loading firmware file."));
                closeFromUpgrade();
                return;
            }
        }
        if (menus) {
            m_item->setText(QStringLiteral("Orvanta Menus"));
            m_status->setText(QStringLiteral("Opening Menu Data Files..."));
            m_percentage->clear();
            repaint();
            if (!FirmwareImageLoader::LoadMenuImages(&menuImage)) {
                say(QStringLiteral("Error loading menu files."));
                closeFromUpgrade();
                return;
            }
        }

        // Nothing is being written until an image's pages go out.
        m_item->setText(ItemUnknown());
        if (!m_engine->WriteByte0Page(true)) {
            say(QStringLiteral("Failure while erasing Byte 0 of EEPROM"));
            closeFromUpgrade();
            return;
        }
        if (firmware) {
            m_item->setText(QStringLiteral("Orvanta Firmware"));
            const qint32 status = writeImage(firmwareImage, ModbusMaster::ExtFirmwareMemory);
            if (status < 0) {
                say(QStringLiteral("Error loading firmware file."));
                closeFromUpgrade();
                return;
            }
            if (status != FirmwareTransfer::TransferVerified) {
                say(QStringLiteral("Upgrading of Firmware Failed") + CRLF + QStringLiteral("Error Code:")
                    + QString::number(status));
                closeFromUpgrade();
                return;
            }
        }
        if (menus) {
            m_item->setText(QStringLiteral("Orvanta Menus"));
            const qint32 status = writeImage(menuImage, ModbusMaster::ExtMenuMemory);
            if (status < 0) {
                say(QStringLiteral("Error loading menu files."));
                closeFromUpgrade();
                return;
            }
            if (status != FirmwareTransfer::TransferVerified) {
                say(QStringLiteral("Upgrade of Menu Data Failed") + CRLF + QStringLiteral("Error Code:")
                    + QString::number(status));
                closeFromUpgrade();
                return;
            }
        }
        // The flag page is cleared before step 5 is shown, so the
        // congratulations can only follow a complete upgrade.
        m_item->setText(ItemUnknown());
        if (!m_engine->WriteByte0Page(false)) {
            say(QStringLiteral("Failure while clearing Byte 0 of EEPROM"));
            closeFromUpgrade();
            return;
        }
        if (m_endProgramAfterUpgrade) {
            // The program's end waited for this: no step 5 and no question.
            closeFromUpgrade();
            return;
        }
        QApplication::restoreOverrideCursor();
        cursorSet = false;
        m_upgrading = false;
        CmdNav_Click(NavNext);
    } catch (const std::exception &) {
        if (cursorSet)
            QApplication::restoreOverrideCursor();
        m_upgrading = false;
        say(QStringLiteral("Error in UpgradeFactoryFirmware() routine."));
        if (m_endProgramAfterUpgrade)
            closeFromUpgrade();
    }
}

bool FormFirmware::queryClose()
{
    if (m_upgrading && !m_closingFromUpgrade) {
        // Ending now would leave the drive without firmware. The program's
        // end is kept and carried out when the upgrade has ended.
        if (host().programEnding()) {
            m_endProgramAfterUpgrade = true;
            host().programEndWaitsFor(this);
            say(QStringLiteral("The firmware upgrade is in progress. The program ends when the upgrade has finished."));
        } else {
            say(QStringLiteral("The firmware upgrade is in progress. Please wait until it has finished."));
        }
        return false;
    }
    const int step = CurrentStep();
    if (!m_closingFromUpgrade) {
        if (step >= 1 && step <= 3) {
            if (ShowMessage(QStringLiteral("Are you sure?"), MessageService::YesNo | MessageService::Question, title())
                != MessageService::IdYes)
                return false;
        } else if (step == 5) {
            const QString text = QStringLiteral("Exit the wizard?") + CRLF + CRLF
                                 + QStringLiteral("Exiting the wizard before completion may result in data being corrupted!");
            if (ShowMessage(text, MessageService::YesNo | MessageService::Question, title()) != MessageService::IdYes)
                return false;
        }
    }
    // The port closes once the engine is idle; then the main line may go
    // online again.
    m_engine->RunEepromTransfer(FirmwareTransfer::CMD_CONTINUE);
    host().setPortInUseElsewhere(false);
    return true;
}
