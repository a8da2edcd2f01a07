/*
 * Each drive command first returns false for a null device, then checks its precondition or asks
 * through ShowMessage, and writes one tag only after that. Its result is whether the write went
 * through, so false covers a missing device, a refused precondition, a No answer and a failed
 * write alike. BasicSetup shows its own messages and returns the next step instead of writing. The
 * enable checks at the end only compute menu states and show nothing.
 */
#include "app/ToolsCommands.h"

#include "model/ClassOrvanta.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"

#include <QMetaObject>
#include <QWidget>

namespace ToolsCommands {

namespace {

// Messages use CR-LF breaks; two in a row leave a blank line between paragraphs.
const QString CRLF = QStringLiteral("\r\n");
constexpr int YesNoQuestion = MessageService::YesNo | MessageService::Question;
constexpr int OkExclamation = MessageService::OkOnly | MessageService::Exclamation;

// Only an explicit Yes counts; any other answer or a closed box reads as No.
bool ask(const QString &text, const QString &title)
{
    return ShowMessage(text, YesNoQuestion, title) == MessageService::IdYes;
}

} // namespace

bool SaveDrive(ClassOrvanta *device)
{
    if (!device)
        return false;
    // Firmware below 28, e.g. version 27, must be stopped before saving; from 28 on, or with the
    // drive already stopped, the command goes on to the question.
    if (device->ParamValue(TagFirmwareVersion) < FirstVersionSavingWhileRunning && !device->InStopMode()) {
        ShowMessage(QStringLiteral("The firmware in the drive requires that the drive be stopped") + CRLF
                        + QStringLiteral("to save parameters. Please stop drive and try again."),
                    OkExclamation, QString());
        return false;
    }
    if (!ask(QStringLiteral("You are about to save the current parameters to permanent memory.") + CRLF + CRLF
                 + QStringLiteral("Are you sure?"),
             QStringLiteral("Make Parameters Permanent")))
        return false;
    // The save is the value 1 written to the save tag; the return is whether that write went
    // through.
    return DriveCommand::write(*device, TagSaveParameters, 1);
}

bool LoadDrive(ClassOrvanta *device)
{
    if (!device)
        return false;
    if (!ask(QStringLiteral("You are about to load permanent parameters from memory.") + CRLF
                 + QStringLiteral("All settings changed since last save will be lost.") + CRLF + CRLF + QStringLiteral("Are you sure?"),
             QStringLiteral("Load Previously Saved Parameters")))
        return false;
    return DriveCommand::write(*device, TagLoadParameters, 1);
}

bool ReInitDrive(ClassOrvanta *device, int index)
{
    // Only indexes 1 and 2 are commands; any other index returns false without asking.
    if (!device || (index != 1 && index != 2))
        return false;
    const bool factory = index == 1;
    const QString text = (factory ? QStringLiteral("Warning! All settings will be reset to factory default.")
                                  : QStringLiteral("Warning! All settings will be reset to last saved state."))
        + CRLF + CRLF + QStringLiteral("Continue?");
    if (!ask(text, factory ? QStringLiteral("Confirm Re-Initialize") : QStringLiteral("Confirm Drive Reset")))
        return false;
    // The index itself is the value written, so 1 asks for factory defaults and 2 for the last
    // saved state, matching the texts above.
    return DriveCommand::write(*device, TagReinitialize, index);
}

bool DriveMode(ClassOrvanta *device, int index)
{
    // Indexes outside 0..2, and any drive not in stop mode, are refused without a message.
    if (!device || index < 0 || index > 2 || !device->InStopMode())
        return false;
    // Mode = 2 x MSB + LSB: Velocity 0, Torque 1, Undefined 3.
    const qint32 msb = index == 2 ? 1 : 0;
    // Index 0 gives bits 0,0 (mode 0), index 1 gives 0,1 (mode 1), index 2 gives 1,1 (2 x 1 + 1 =
    // 3).
    const qint32 lsb = index == 0 ? 0 : 1;
    // Both bits are written before either result is checked; the command succeeds only when both
    // writes did.
    const bool msbWritten = device->setParamValue(TagDriveModeMsb, msb);
    const bool lsbWritten = device->setParamValue(TagDriveModeLsb, lsb);
    return msbWritten && lsbWritten;
}

BasicSetupStep BasicSetup(ClassOrvanta *device, bool online, const QString &programTitle)
{
    if (!device)
        return BasicSetupStep::Nothing;
    // A valid model skips every message and goes straight to the wizard.
    if (device->IsValidModel())
        return BasicSetupStep::OpenWizard;
    const QString title = programTitle + QStringLiteral(" Tutorant");
    // Online the user is told to check the hardware and nothing follows; offline the model dialog
    // follows the message.
    if (online) {
        ShowMessage(QStringLiteral("Invalid Drive Model. Verify CT ID board is correctly") + CRLF
                        + QStringLiteral("installed on Trigger Board and retry."),
                    OkExclamation, title);
        return BasicSetupStep::Nothing;
    }
    ShowMessage(QStringLiteral("Invalid Drive Model. Choose a valid drive model."), OkExclamation, title);
    return BasicSetupStep::ChooseModel;
}

bool WatchSaveEnabled(const QString &activeChildClassName)
{
    return activeChildClassName == QLatin1String("FormWatch");
}

bool WatchSaveEnabled(const QWidget *activeChild)
{
    // The Qt class name of the active child is compared, so only a window whose meta-object is
    // FormWatch's own matches.
    return activeChild && WatchSaveEnabled(QString::fromLatin1(activeChild->metaObject()->className()));
}

bool VirtualOperatorEnabled(bool online, bool operatorOn, const ClassOrvanta *deviceConcerned)
{
    // Offline the operator can always be chosen.
    if (!online)
        return true;
    // With no device concerned, the item stays enabled only while the operator is on, so it can
    // still be switched off.
    if (!deviceConcerned)
        return operatorOn;
    return deviceConcerned->InStopMode();
}

} // namespace ToolsCommands
