#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "ui/WizardFrame.h"

class FirmwareTransfer;
class QCheckBox;
class QLabel;
class QProgressBar;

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

    // The upgrade of the chosen images; runs when step 4 is entered.
    void UpgradeFactoryFirmware();

    // The port and line settings the window applied at load ("38400,N,8,2").
    QString commPort() const { return m_commPort; }
    QString commSettings() const { return m_commSettings; }
    FirmwareTransfer &engine() { return *m_engine; }
    // True while the upgrade sequence runs.
    bool upgrading() const { return m_upgrading; }

protected:
    bool ValidateStep(int step) override;
    int backStep(int current) override;
    void afterStepChange(int from, int to) override;
    bool queryClose() override;

private:
    QWidget *buildStep(int step);
    void ApplyCommSettings();
    void refreshProgress();
    // Closes the window from the upgrade sequence (no question asked); a
    // program end asked for during the upgrade then goes on.
    void closeFromUpgrade();
    // Writes one loaded image with the engine and waits for its outcome.
    qint32 writeImage(const QByteArray &image, qint32 memorySelector);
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
};
