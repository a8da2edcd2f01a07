#include "wizards/FormFirmware.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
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
    bool silenceOk = false;
    bool timeoutOk = false;
    const int silence = timings.size() == 2 ? timings.at(0).toInt(&silenceOk) : 0;
    const int timeout = timings.size() == 2 ? timings.at(1).toInt(&timeoutOk) : 0;
    if (silenceOk && timeoutOk && silence > 0 && timeout > 0 && silence <= 32767 && timeout <= 32767) {
        m_engine->mbMaster().setMbGotFrameDuration(qint16(silence));
        m_engine->mbMaster().setMbTimeoutDuration(qint16(timeout));
    }
    // The upgrade goes on from the transfer's ends, each taken up once the
    // transfer's own pass has returned.
    connect(m_engine, &FirmwareTransfer::byte0PageEnded, this, &FormFirmware::flagPageWritten, Qt::QueuedConnection);
    connect(m_engine, &FirmwareTransfer::transferEnded, this, &FormFirmware::transferCameToRest, Qt::QueuedConnection);
    m_imageGuard = new QTimer(this);
    m_imageGuard->setSingleShot(true);
    connect(m_imageGuard, &QTimer::timeout, this, [this] { m_engine->setCancel(true); });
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

void FormFirmware::runStage(const std::function<void()> &part)
{
    try {
        part();
    } catch (const std::exception &) {
        if (m_cursorSet) {
            QApplication::restoreOverrideCursor();
            m_cursorSet = false;
        }
        m_imageGuard->stop();
        m_stage = Stage::None;
        m_upgrading = false;
        const QPointer<FormFirmware> alive(this);
        say(QStringLiteral("Error in UpgradeFactoryFirmware() routine."));
        if (alive && m_endProgramAfterUpgrade)
            closeFromUpgrade();
    }
}

void FormFirmware::UpgradeFactoryFirmware()
{
    m_withFirmware = m_options[0]->isChecked();
    m_withMenus = m_options[1]->isChecked();
    m_firmwareImage.clear();
    m_menuImage.clear();
    m_upgrading = true;
    runStage([this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;

        // The images first, each into its own buffer: a missing or corrupt
        // file leaves the drive untouched.
        if (m_withFirmware) {
            m_item->setText(QStringLiteral("Orvanta Firmware"));
            m_status->setText(QStringLiteral("Opening Firmware File..."));
            m_percentage->clear();
            repaint();
            if (!FirmwareImageLoader::LoadFirmwareImage(&m_firmwareImage)) {
                failUpgrade(QStringLiteral("Error loading firmware file."));
                return;
            }
        }
        if (m_withMenus) {
            m_item->setText(QStringLiteral("Orvanta Menus"));
            m_status->setText(QStringLiteral("Opening Menu Data Files..."));
            m_percentage->clear();
            repaint();
            if (!FirmwareImageLoader::LoadMenuImages(&m_menuImage)) {
                failUpgrade(QStringLiteral("Error loading menu files."));
                return;
            }
        }

        // Nothing is being written until an image's pages go out.
        m_item->setText(ItemUnknown());
        m_stage = Stage::Erase;
        m_engine->StartByte0Page(true);
    });
}

void FormFirmware::flagPageWritten(bool acknowledged)
{
    if (m_stage != Stage::Erase && m_stage != Stage::Clear)
        return;
    runStage([this, acknowledged] {
        if (m_stage == Stage::Erase) {
            if (!acknowledged) {
                failUpgrade(QStringLiteral("Failure while erasing Byte 0 of EEPROM"));
                return;
            }
            writeNextImage();
            return;
        }
        if (!acknowledged) {
            failUpgrade(QStringLiteral("Failure while clearing Byte 0 of EEPROM"));
            return;
        }
        upgradeFinished();
    });
}

void FormFirmware::writeNextImage()
{
    // Each chosen image once, the firmware first; true when one was started.
    const auto writeImage = [this](bool &chosen, const QString &item, Stage stage, const QByteArray &image,
                                   qint32 memory, const QString &loadFailure) {
        if (!chosen)
            return false;
        chosen = false;
        m_item->setText(item);
        m_stage = stage;
        if (!startImage(image, memory))
            failUpgrade(loadFailure);
        return true;
    };
    if (writeImage(m_withFirmware, QStringLiteral("Orvanta Firmware"), Stage::Firmware, m_firmwareImage,
                   ModbusMaster::ExtFirmwareMemory, QStringLiteral("Error loading firmware file."))
        || writeImage(m_withMenus, QStringLiteral("Orvanta Menus"), Stage::Menus, m_menuImage,
                      ModbusMaster::ExtMenuMemory, QStringLiteral("Error loading menu files.")))
        return;
    // The flag page is cleared before step 5 is shown, so the
    // congratulations can only follow a complete upgrade.
    m_item->setText(ItemUnknown());
    m_stage = Stage::Clear;
    m_engine->StartByte0Page(false);
}

bool FormFirmware::startImage(const QByteArray &image, qint32 memorySelector)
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
    m_imageStarted = false;
    if (!m_engine->StartImageWrite())
        return false;
    // Every way a transfer ends sets its status and then ends it; the
    // guard only bounds a write that would never end.
    m_imageStarted = true;
    m_imageGuard->start(4 * 60 * 60 * 1000);
    return true;
}

void FormFirmware::transferCameToRest()
{
    if (m_stage == Stage::Closing) {
        if (!m_engine->busy())
            closeFromUpgrade();
        return;
    }
    // An image's transfer is over once it has left its busy status (the end
    // of the transfer before it, still on its way here, is not).
    if ((m_stage == Stage::Firmware || m_stage == Stage::Menus) && m_imageStarted
        && m_engine->TransferStatus() != FirmwareTransfer::TransferBusy)
        imageWritten();
}

void FormFirmware::imageWritten()
{
    m_imageStarted = false;
    m_imageGuard->stop();
    runStage([this] {
        const qint32 status = m_engine->TransferStatus();
        if (status != FirmwareTransfer::TransferVerified) {
            const QString what = m_stage == Stage::Firmware ? QStringLiteral("Upgrading of Firmware Failed")
                                                            : QStringLiteral("Upgrade of Menu Data Failed");
            failUpgrade(what + CRLF + QStringLiteral("Error Code:") + QString::number(status));
            return;
        }
        writeNextImage();
    });
}

void FormFirmware::upgradeFinished()
{
    if (m_endProgramAfterUpgrade) {
        // The program's end waited for this: no step 5 and no question.
        closeFromUpgrade();
        return;
    }
    m_stage = Stage::None;
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    m_upgrading = false;
    CmdNav_Click(NavNext);
}

void FormFirmware::failUpgrade(const QString &text)
{
    m_stage = Stage::None;
    m_imageGuard->stop();
    const QPointer<FormFirmware> alive(this);
    say(text);
    if (alive)
        closeFromUpgrade();
}

void FormFirmware::closeFromUpgrade()
{
    // A transfer still under way (a flag page not acknowledged in time goes
    // on with its retries) ends first; its end brings us back here.
    m_stage = Stage::Closing;
    if (m_engine->busy())
        return;
    m_stage = Stage::None;
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    m_upgrading = false;
    m_closingFromUpgrade = true;
    close();
    m_closingFromUpgrade = false;
    m_endProgramAfterUpgrade = false;
}

void FormFirmware::sayLater(const QString &text)
{
    QTimer::singleShot(0, this, [text] { say(text); });
}

bool FormFirmware::queryClose()
{
    if (m_upgrading && !m_closingFromUpgrade) {
        // Ending now would leave the drive without firmware. The program's
        // end is kept and carried out when the upgrade has ended.
        if (host().programEnding()) {
            m_endProgramAfterUpgrade = true;
            host().programEndWaitsFor(this);
            sayLater(QStringLiteral("The firmware upgrade is in progress. The program ends when the upgrade has finished."));
        } else {
            sayLater(QStringLiteral("The firmware upgrade is in progress. Please wait until it has finished."));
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
