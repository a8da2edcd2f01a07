#pragma once

#include <QtGlobal>

class ClassOrvanta;

// Commands written as parameters: run, stop and jog (TagRun, TagStop,
// TagJog), and the ones acting on the drive's memory: make permanent
// (TagSaveParameters), load permanent (TagLoadParameters), re-initialise or
// reset (TagReinitialize), fault clear (TagFaultReset), command entry
// (TagCommandEntry), the SCR selection of the diagnostics (TagScrDiagnostic)
// and the data logger's set-up and control (TagDataLogSource1 to
// TagDataLogCount: a file must not re-arm the logger).
// None of them is ever part of a whole-set write: a parameter file or an
// offline session must not start the motor or touch the drive's memory.
// A command is an event, not a setting: when the model
// already holds the command's value (the drive has not been read since the
// last command, or keeps the value), an ordinary write would be dropped as
// "no change" and the drive would never hear a command the user gave. Online
// the tag is queued again instead. Every other tag is an ordinary write.
namespace DriveCommand {

bool isCommandTag(int tag);
// The data logger's sources and sample count: command tags (a file must not
// re-arm the logger) that are still settings, put back and kept like any.
bool isLoggerSetting(int tag);
// Writes value to tag as the user's command; false when the device refused it.
bool write(ClassOrvanta &device, int tag, qint32 value);

} // namespace DriveCommand
