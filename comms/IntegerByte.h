#pragma once

#include <QtGlobal>

// Packing 16- and 32-bit integers into bytes and back. The packers store the
// value least significant byte first (its memory image); callers that build
// a Modbus frame take the bytes in the order the frame needs.
void IntegerToBytes(qint16 value, quint8 *bytes);          // bytes[0] low, bytes[1] high
qint16 BytesToInteger(quint8 high, quint8 low);             // two's complement
void LongToBytes(qint32 value, quint8 *bytes);              // bytes[0..3], least significant first
qint32 BytesToLong(quint8 b3, quint8 b2, quint8 b1, quint8 b0);  // most significant first
