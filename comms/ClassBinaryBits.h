#pragma once

#include <QString>
#include <QtGlobal>

// Bit operations on the 8- and 16-bit pattern of a value, and binary and
// hexadecimal texts. The shifts take and return a carry, so a chain of calls
// works as a shift register of any length.
//
// The w-bit pattern of X: the top position holds floor(X / 2^(w-1)) and the
// positions below the bits of what remains; outside 0 <= X < 2^w the top
// position is not a 0 or 1 and every text and shift treats it as 0.
class ClassBinaryBits
{
public:
    qint16 GetBit(qint32 X, qint16 n) const;
    qint32 Bits(const QString &inval) const;
    QString BitsStr(qint32 inval, qint16 size) const;   // raises 9 for size <= 0
    QString HexStr(qint32 inval, qint16 size) const;    // raises 9 for size <= 0
    qint32 ClearBit(qint32 X, qint16 n) const;
    qint32 SetBit(qint32 X, qint16 n) const;
    qint16 ShiftRight_8(qint16 &X, qint16 Y) const;
    qint16 ShiftRight_16(qint32 &X, qint16 Y) const;
    qint16 ShiftLeft_8(qint16 &X, qint16 Y) const;
    qint16 ShiftLeft_16(qint32 &X, qint16 Y) const;
    qint16 RotateRight_8(qint16 X) const;
    qint32 RotateRight_16(qint32 X) const;
    qint16 RotateLeft_8(qint16 X) const;
    qint32 RotateLeft_16(qint32 X) const;

private:
    // The pattern as plain bits: positions 0..w-1, the top one set only when it holds exactly 1.
    static quint32 pattern(qint64 X, int width);
};
