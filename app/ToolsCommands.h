#pragma once

#include "model/Tags.h"

#include <QString>

class ClassOrvanta;
class QWidget;

// The Tools and Tutorants menu commands that act on the current device
// rather than open a window: the drive commands with their questions, the
// drive-mode pop-up, and the checks that decide what the menus offer. The
// main window passes the current device (CurrentOrva()); a null device means
// there is none, and nothing is asked or written. Writes go through
// ClassOrvanta::setParamValue, so online the engine sends them to the drive
// and offline they only change the model.
namespace ToolsCommands {

// Older control firmware saves only while the drive is stopped.
constexpr int FirstVersionSavingWhileRunning = 28;

// Make Drive Parameters Permanent (also the toolbar's "Orva Save"). True
// when the command was written.
bool SaveDrive(ClassOrvanta *device);
// Load Permanent Parameters.
bool LoadDrive(ClassOrvanta *device);
// Re-Initialize Drive (index 1) and Reset Drive (index 2).
bool ReInitDrive(ClassOrvanta *device, int index);
// The drive-mode pop-up: 0 Velocity, 1 Torque, 2 Undefined; only while the
// drive is in stop mode.
bool DriveMode(ClassOrvanta *device, int index);

// What Tutorants > Basic Setup goes on to do after its model check.
enum class BasicSetupStep {
    OpenWizard,    // the model is valid: open the basic set-up wizard
    Nothing,       // online with no valid model (told so), or no device
    ChooseModel,   // offline with no valid model (told so): open the model dialog
};
// The model check of Basic Setup, with its message; online is the main
// window's port state.
BasicSetupStep BasicSetup(ClassOrvanta *device, bool online, const QString &programTitle);

// Whether Watch Window > Save and Save As apply: the active child window is
// a watch window. Null (no active child window) gives false.
bool WatchSaveEnabled(const QWidget *activeChild);
bool WatchSaveEnabled(const QString &activeChildClassName);

// Whether Virtual Start/Stop Operator may be chosen: offline always; online
// only while the drive concerned (the operator's device while the operator
// is on, else the current device) is in stop mode. When that device is gone
// the item stays available only for switching the operator off.
bool VirtualOperatorEnabled(bool online, bool operatorOn, const ClassOrvanta *deviceConcerned);

} // namespace ToolsCommands
