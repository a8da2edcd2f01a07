#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

// Program-wide helpers for reading, showing and entering parameter values.

// The bits of a parameter's attributes word.
enum ParamAttributeBits : qint32 {
    AttrDecimalsMask = 0x3,
    AttrReadOnly = 0x8,
    AttrICR = 0x10,
    AttrUnitTypeMask = 0x3E0,
    AttrDestinationSelector = 0x400,
    AttrUnsigned = 0x800,
    AttrSourceSelector = 0x1000,
};

// The unit or format code (0..31) held in bits 5 to 9 of the attributes word.
// Every reader of a unit type goes through this.
inline int UnitType(qint32 attributes) { return (attributes >> 5) & 31; }
inline int DecimalPlaces(qint32 attributes) { return attributes & AttrDecimalsMask; }

// The editing state of a parameter.
enum ParamStateCode : qint32 {
    StateReadWrite = 0,
    StateICRReadWrite = 1,
    StateICRReadOnly = 2,
    StateReadOnly = 3,
    StateDestinationReadOnly = 4,
    StateNotInFirmware = 5,
};

// Per-tag write state.
enum WriteFlagState : qint32 { WriteInStep = 0, WriteHeld = 1, WritePending = 2 };

// Conversions between the scaled 32-bit value a device stores and its text.
// "." is the decimal point; no thousands separators. A text that is not a
// plain decimal number raises AppError 13 (type mismatch); a result outside
// the 32-bit range raises 6 (overflow). No binary floating point is used, so
// "1.005" with two decimals is exactly 101.
qint32 DecimalTextToLong(const QString &text);
QString FormatByDecimals(const QString &text, qint32 attributes);
qint32 TextToScaledValue(const QString &text, qint32 attributes);
QString FormatScaledValue(qint32 value, qint32 attributes);

// State colours as 0x00BBGGRR, indices 0..5 by ParamStateCode.
extern QVector<quint32> DefaultStateColors;
extern QVector<quint32> StateColors;
void InitStateColors();

quint8 BoolToByte(bool flag);
bool FileExists(const QString &path);

// The program-wide message box; returns the button pressed (1 OK, 2 Cancel,
// 4 Retry, 6 Yes, 7 No).
int ShowMessage(const QString &text, int style = 0, const QString &title = QString());

// Program-wide switches set from the command line.
extern bool DebugMode;
extern bool CheckoutMode;
