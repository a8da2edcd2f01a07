/*
 * Converts through unsigned types so that shifts and casts of negative values are defined; -2
 * packs as FE FF.
 */
#include "comms/IntegerByte.h"

void IntegerToBytes(qint16 value, quint8 *bytes)
{
    const quint16 v = quint16(value);
    bytes[0] = quint8(v & 0xFF);
    bytes[1] = quint8(v >> 8);
}

qint16 BytesToInteger(quint8 high, quint8 low)
{
    // BytesToInteger(0xFF, 0xFE) gives -2 through the 16-bit wrap.
    return qint16(quint16((quint16(high) << 8) | low));
}

void LongToBytes(qint32 value, quint8 *bytes)
{
    const quint32 v = quint32(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = quint8((v >> (8 * i)) & 0xFF);
}

qint32 BytesToLong(quint8 b3, quint8 b2, quint8 b1, quint8 b0)
{
    return qint32((quint32(b3) << 24) | (quint32(b2) << 16) | (quint32(b1) << 8) | quint32(b0));
}
