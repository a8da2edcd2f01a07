/*
 * Builds the About dialog in code: an icon-and-text row over a separator, then a
 * disclaimer-and-buttons row. The firmware and boot lines are filled from the current device only
 * when the dialog is created online. An event filter on the icon watches for a Ctrl press that
 * switches on checkout mode. System Info starts the first system-information program found on the
 * PATH, and the web-site helper needs no dialog at all.
 */
#include "app/FormAbout.h"

#include "app/MakerInfo.h"
#include "app/ProgramIcon.h"
#include "app/ProgramVersion.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/AppError.h"
#include "platform/gui/DialogFrame.h"
#include "platform/ProgramTitle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

FormAbout::FormAbout(QWidget *parent, bool online, std::function<void()> enterCheckoutMode)
    : QDialog(parent),
      m_enterCheckoutMode(std::move(enterCheckoutMode))
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About ") + ProgramTitle);

    picIcon = new QLabel(this);
    picIcon->setPixmap(ProgramIcon().pixmap(48, 48));
    picIcon->setFixedSize(52, 52);
    // The filter lets eventFilter see mouse presses on the icon label, which has no click signal
    // of its own.
    picIcon->installEventFilter(this);

    lblTitle = new QLabel(ProgramTitle, this);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitle->setFont(titleFont);
    lblVersion[0] = new QLabel(QStringLiteral("Software Version: ") + ProgramVersion(), this);
    lblVersion[1] = new QLabel(QStringLiteral("Firmware Version:"), this);
    lblVersion[2] = new QLabel(QStringLiteral("Boot Version:"), this);
    lblDescription = new QLabel(MakerInfo::contactLines().join(QStringLiteral("\r\n")), this);
    lblDescription->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    lblDisclaimer = new QLabel(MakerInfo::creditLine(), this);
    lblDisclaimer->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    // System Info is not an auto-default button, so Enter presses OK even while System Info has
    // focus.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setAutoDefault(false);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    for (QLabel *l : lblVersion)
        texts->addWidget(l);
    texts->addSpacing(8);
    texts->addWidget(lblDescription);
    auto *top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1, Qt::AlignBottom);
    bottom->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(separator);
    layout->addLayout(bottom);
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &FormAbout::StartSysInfo);

    fillVersions(online);
}

void FormAbout::fillVersions(bool online)
{
    // Offline, or with no current device, the two lines stay greyed out and show only their
    // labels.
    ClassOrvanta *device = online ? CurrentOrva() : nullptr;
    if (!device) {
        lblVersion[1]->setEnabled(false);
        lblVersion[2]->setEnabled(false);
        return;
    }
    try {
        const qint32 firmware = device->ParamValue(TagFirmwareVersion);
        // Below 26 the firmware line shows one number. From 26 on it shows four dot-separated
        // parts, and a tooltip names each part.
        if (firmware < 26) {
            lblVersion[1]->setText(QStringLiteral("Firmware Version: ") + QString::number(firmware));
        } else {
            // TagCommMenuVersion holds two 8-bit versions; read it as the unsigned word the
            // drive sends even where the table calls it signed.
            const quint32 commMenu = quint32(device->ParamValue(TagCommMenuVersion)) & 0xFFFF;
            const quint32 comm = (commMenu & 0xFF00u) >> 8;
            const quint32 menu = commMenu & 0xFFu;
            lblVersion[1]->setText(QStringLiteral("Firmware Version: %1.%2.%3.%4")
                                       .arg(firmware).arg(comm).arg(menu).arg(device->ParamValue(TagTriggerVersion)));
            lblVersion[1]->setToolTip(QStringLiteral("Firmware.Comm.Menu.Trigger"));
        }
        // The boot line is filled in both branches once the firmware read has succeeded.
        lblVersion[2]->setText(QStringLiteral("Boot Version: ") + QString::number(device->ParamValue(TagBootVersion)));
    } catch (const AppError &) {
        // A table too short for the version tags leaves the lines as they are.
    }
}

bool FormAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picIcon && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only Shift, Ctrl and Alt are compared, so Ctrl must be the only one of the three held:
        // Ctrl+Shift does nothing, while Meta is ignored.
        const Qt::KeyboardModifiers shifts =
            mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (shifts == Qt::ControlModifier) {
            // The flag is set before the callback so the callback already sees checkout mode.
            CheckoutMode = true;
            if (m_enterCheckoutMode)
                m_enterCheckoutMode();
        }
    }
    // The press is passed on, not consumed, so the icon still receives it.
    return QDialog::eventFilter(watched, event);
}

QStringList FormAbout::sysInfoPrograms()
{
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("lshw-gtk")};
}

void FormAbout::StartSysInfo()
{
    // Programs are tried best first, and missing ones are skipped. If the first one found fails to
    // start, the loop breaks without trying later ones.
    for (const QString &name : sysInfoPrograms()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        if (QProcess::startDetached(program, {}))
            return;
        break;
    }
    // This point is reached both when no program was found and when the one found would not start.
    ShowMessage(QStringLiteral("System Information Is Unavailable At This Time"), 0);
}

void FormAbout::OpenMakerWebSite()
{
    QDesktopServices::openUrl(QUrl(MakerInfo::webUrl()));
}
