#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "ui/WizardFrame.h"

class FirmwareTransfer;
class QCheckBox;
class QLabel;
class QProgressBar;
class QTimer;

// The firmware upgrade wizard: six steps that tell the user how to put the
// drive into its programming mode, let them choose what to upgrade (the
// firmware, the menu data or both), run the upgrade over a serial port of
// the window's own, and tell them how to return the drive to normal mode.
//
// The upgrade loads and checks the chosen image files first, each into an
// image of its own, and sends nothing when one fails. Then the drive gets:
// its flag page erased, the firmware pages, the menu pages, its flag page
// cleared; only then is step 5 shown. While the upgrade runs (step 4) the
// window cannot be closed from outside and the program cannot go online; a
// program end asked for then is carried out once the upgrade has ended.
//
// The upgrade runs on from the transfer's own signals, each part started by
// the end of the one before; nothing of it waits in an event loop of its own.
// So a modal window opened meanwhile (a message, a file dialog, About) holds
// neither the pages nor the parts that follow, nor the program's end kept
// for the upgrade. The window's own refusals while it runs are shown once
// the close that asked has returned, for the same reason.
class FormFirmware : public WizardFrame
{
    Q_OBJECT
public:
    static constexpr const char *Caption = "Upgrade Orva Firmware";

    explicit FormFirmware(WindowHost &host, QWidget *parent = nullptr);
    ~FormFirmware() override;

    // The transfer's Cancel: while true the next request state abandons it.
    bool Cancel() const;
    void setCancel(bool cancel);

    // One register of the drive at address 1; *ok tells whether the drive
    // answered. The call returns once the request has been answered or given
    // up after its retries.
    qint16 ReadParam(qint16 Tag, bool *ok = nullptr);
    qint16 WriteParam(qint16 Tag, qint16 NewValue, bool *ok = nullptr);

    // Starts the upgrade of the chosen images; runs when step 4 is entered
    // and returns at once. The upgrade goes on by itself and ends on step 5
    // or with its failure message and the window closed.
    void UpgradeFactoryFirmware();

    // The port and line settings the window applied at load ("38400,N,8,2").
    QString commPort() const { return m_commPort; }
    QString commSettings() const { return m_commSettings; }
    FirmwareTransfer &engine() { return *m_engine; }
    // True while the upgrade sequence runs: from its start until step 5 is
    // shown or the window has closed after a failure.
    bool upgrading() const { return m_upgrading; }

protected:
    bool ValidateStep(int step) override;
    int backStep(int current) override;
    void afterStepChange(int from, int to) override;
    bool queryClose() override;

private:
    // The part of the upgrade under way.
    enum class Stage { None, Erase, Firmware, Menus, Clear, Closing };

    QWidget *buildStep(int step);
    void ApplyCommSettings();
    void refreshProgress();
    // Closes the window from the upgrade sequence (no question asked) once
    // the transfer has come to rest; a program end asked for during the
    // upgrade then goes on.
    void closeFromUpgrade();
    // The sequence's failure message, then the window closes.
    void failUpgrade(const QString &text);
    // Runs a part of the sequence; an unexpected error ends the upgrade
    // with its message.
    void runStage(const std::function<void()> &part);
    // The next part after the flag page was erased or an image written.
    void writeNextImage();
    // Starts writing one loaded image and verifying it; its end comes
    // through imageWritten. False when the write could not start.
    bool startImage(const QByteArray &image, qint32 memorySelector);
    void flagPageWritten(bool acknowledged);
    // A transfer of the engine has ended (queued after its pass).
    void transferCameToRest();
    void imageWritten();
    void upgradeFinished();
    // A refusal while the upgrade runs, shown once the close that asked has
    // returned: a box inside a close would hold that close (and a program
    // end waiting on it) until someone answers.
    void sayLater(const QString &text);
    qint16 registerRequest(qint32 command, qint16 tag, qint16 value, bool *ok);

    FirmwareTransfer *m_engine = nullptr;
    QCheckBox *m_options[2] = {nullptr, nullptr};
    QLabel *m_item = nullptr;          // the item being upgraded
    QLabel *m_status = nullptr;
    QLabel *m_percentage = nullptr;
    QProgressBar *m_progress = nullptr;
    QString m_commPort;
    QString m_commSettings;
    bool m_upgrading = false;
    bool m_closingFromUpgrade = false;
    bool m_endProgramAfterUpgrade = false;
    Stage m_stage = Stage::None;
    bool m_withFirmware = false;
    bool m_withMenus = false;
    QByteArray m_firmwareImage;
    QByteArray m_menuImage;
    bool m_cursorSet = false;
    bool m_imageStarted = false;       // an image's write was started
    // Bounds an image write that would never end.
    QTimer *m_imageGuard = nullptr;
};
