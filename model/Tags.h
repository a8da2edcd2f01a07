#pragma once

// The drive's fixed tags: the parameters the program itself reads or writes
// by number. Each is named once, here; every other place uses the name.

// Ratings the rules check entries against.
inline constexpr int TagArmatureAmps = 114;
inline constexpr int TagDriveCurrent = 122;
inline constexpr int TagMotorCurrent = 123;
inline constexpr int TagMotorVoltage = 128;

// Drive mode: mode = 2 * most significant word + least significant word
// (0 velocity, 1 torque).
inline constexpr int TagDriveModeMsb = 109;
inline constexpr int TagDriveModeLsb = 110;

// The virtual start/stop operator.
inline constexpr int TagRun = 239;
inline constexpr int TagStop = 240;
inline constexpr int TagJog = 241;
inline constexpr int TagLogicSelect = 245;

// The internal links: pairs of source selector (even) and destination
// selector (odd), from 366/367 to 404/405.
inline constexpr int TagInternalLinkFirst = 366;
inline constexpr int TagInternalLinkLast = 405;
// A selector value naming no tag.
inline constexpr int TagLinkNone = 0;

// The drive clock, one field a tag: seconds, minutes, hours, weekday
// (1 Sunday to 7 Saturday, 0 none), day of the month, month, two-digit year.
inline constexpr int TagClockSeconds = 256;
inline constexpr int TagClockYear = 262;
// The clock runs in the drive by itself: its tags are live values, never
// part of a whole-set write nor of a restore of settings.
inline constexpr bool isClockTag(int tag) { return tag >= TagClockSeconds && tag <= TagClockYear; }

// Commands acting on the drive's memory; sent only when the user asks.
inline constexpr int TagSaveParameters = 406;   // 1: make the parameters permanent
inline constexpr int TagLoadParameters = 407;   // 1: load the permanent parameters
inline constexpr int TagReinitialize = 408;     // 1: factory defaults, 2: reset to the last saved state

// Identity and state.
inline constexpr int TagFirmwareVersion = 409;
inline constexpr int TagDriveModel = 411;
inline constexpr int TagCommMenuVersion = 419;  // bits 8-15 communication firmware, bits 0-7 menu
inline constexpr int TagFaultReset = 420;       // 1: clear the latched fault
inline constexpr int TagCommandEntry = 421;     // the unlock number, then a command code
inline constexpr int TagDriveStatus = 422;
inline constexpr int TagNotSaved = 439;         // 1 while a change is not made permanent
inline constexpr int TagParameterCount = 440;

// The address-mode test: register 460 answers 0x5555 in mode 0 and the read
// of 461 0xAAAA in mode 1.
inline constexpr int TagAddressTest = 460;
inline constexpr int TagAddressTestMode1 = 461;

// The data logger.
inline constexpr int TagDataLogSource1 = 464;
inline constexpr int TagDataLogSource2 = 465;
inline constexpr int TagDataLogControl = 466;   // 1 clear, 2 arm; reads 4 when complete
inline constexpr int TagDataLogCount = 467;

inline constexpr int TagFreqInputMode = 468;

// What the loop-tuning wizard sets up: each loop's reference and feedback,
// the settings its test configuration clears or fixes, and the Timer block
// that holds the step for its duration (its "Less Than or Equal" value drives
// the timer's reset input and its output the loop's reference).
inline constexpr int TagTorqueReference = 97;
inline constexpr int TagCurrentFeedback = 102;
inline constexpr int TagVelFeedback = 193;
inline constexpr int TagRefSelectMsb = 215;
inline constexpr int TagRefSelectLsb = 216;
inline constexpr int TagSetpointB = 234;
inline constexpr int TagSetpointC = 236;
inline constexpr int TagFieldLossInhibit = 250;
inline constexpr int TagRampBypass = 305;
inline constexpr int TagTimerReset = 311;
inline constexpr int TagTimerThreshold = 312;      // tenths of a second
inline constexpr int TagTimerLessOrEqual = 313;
inline constexpr int TagTimerGreaterThan = 314;
inline constexpr int TagTimerOutput = 315;
inline constexpr int TagFieldEconomyEnable = 332;
inline constexpr int TagFieldIFeedback = 336;
inline constexpr int TagTimerResetInvert = 365;

// Set while the armature current limit is folded back.
inline constexpr int TagArmIFoldbackStatus = 252;

// Faults: the present and the latched fault word (bits as the fault log
// names them), and the drive's history of its last five faults, records of
// eight tags from FaultLogTagFirst (the most recent first): the fault word,
// then seconds, minutes, hours, weekday, date, month and two-digit year.
inline constexpr int TagPresentFault = 255;
inline constexpr int TagLatchedFault = 304;
inline constexpr int FaultLogTagFirst = 263;
inline constexpr int FaultLogTagLast = 302;
inline constexpr int FaultLogEntries = 5;
inline constexpr int FaultLogEntrySize = 8;

// Command entry: the fixed number that unlocks it (the fault log and the SCR
// diagnostics both send it), and the command codes that may follow.
inline constexpr int CommandEntryUnlock = 7391;
inline constexpr int CmdClearFaultLog = 101;
inline constexpr int CmdScrDiagnostics = 188;         // fire the SCRs chosen on TagScrDiagnostic
inline constexpr int CmdFieldPhasingDiagnostics = 189; // find the field phase, read on TagScrDiagnostic
// Command entry 0: back to normal operation, from any command.
inline constexpr int CmdCommandEntryEnd = 0;

// SCR diagnostics: in field phasing it reads the phase found (0 phase C,
// 1 phase B); in SCR diagnostics it takes the selection code of the SCRs to
// fire or the field phase to force.
inline constexpr int TagScrDiagnostic = 496;

inline constexpr int TagTriggerVersion = 491;
inline constexpr int TagBootVersion = 492;

// What the basic set-up writes: motor data, feedback, speeds, references,
// ramps, start/stop and current limits. The ramps are runs of four tags:
// forward accel, forward decel, reverse accel, reverse decel.
inline constexpr int TagPositiveILimit = 99;
inline constexpr int TagNegativeILimit = 100;
inline constexpr int TagOpenLoopArmSelect = 104;
inline constexpr int TagEncoderLines = 124;
inline constexpr int TagEncoderRpm = 125;
inline constexpr int TagTachometerType = 127;
inline constexpr int TagForwardMaxSpeed = 190;
inline constexpr int TagReverseMaxSpeed = 191;
inline constexpr int TagFeedbackSelect = 197;
inline constexpr int TagRpmLevel = 199;
inline constexpr int TagReference0 = 217;       // references 0 to 3 follow one another
inline constexpr int TagJogReference = 221;
inline constexpr int TagRunAccelDecel = 226;    // ramps A
inline constexpr int TagStopMode = 232;
inline constexpr int TagVfbLossInhibit = 248;
inline constexpr int TagJogAccelDecel = 307;    // ramps B
inline constexpr int TagOpenLoopFieldSelect = 329;
inline constexpr int TagFieldEnable = 331;
inline constexpr int TagFieldDemand = 339;
inline constexpr int TagFieldCrossoverEnable = 423;
inline constexpr int TagMinFieldDemand = 424;
