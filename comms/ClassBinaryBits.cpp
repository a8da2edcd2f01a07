/*
 * The 8- and 16-bit operations reduce their value through pattern first, while HexStr, SetBit and
 * ClearBit use the plain two's-complement bits; a shift returns the bit pushed out, for the next
 * call's Y.
 */
#include "comms/ClassBinaryBits.h"

#include "platform/AppError.h"

#include <cmath>

quint32 ClassBinaryBits::pattern(qint64 X, int width)
{
    // Width 8, X = 200: half 128, top 1, rest 72, pattern 200. X = -1: top -1, rest 127, pattern
    // 127 with the top bit clear.
    const qint64 half = qint64(1) << (width - 1);
    // floor division, also for negative values
    qint64 top = X / half;
    if ((X % half != 0) && (X < 0))
        --top;
    const qint64 rest = X - half * top;
    quint32 p = quint32(rest) & quint32(half - 1);
    if (top == 1)
        p |= quint32(half);
    return p;
}

qint16 ClassBinaryBits::GetBit(qint32 X, qint16 n) const
{
    if (n < 0 || n > 15)
        return 0;
    // GetBit(-1, 15) is 0, since the 16-bit pattern of -1 is 0x7FFF.
    return qint16((pattern(X, 16) >> n) & 1u);
}

qint32 ClassBinaryBits::Bits(const QString &inval) const
{
    const int n = inval.size();
    qint64 sum = 0;
    // The last character is bit 0 and anything but '1' counts as 0: "101" gives 5, an empty text
    // 0; bit 31 never fits under the qint32 maximum.
    for (int p = 1; p <= n; ++p) {
        if (inval.at(p - 1) != QLatin1Char('1'))
            continue;
        const int power = n - p;
        if (power > 31)
            continue;   // beyond the 32-bit range: skipped
        const qint64 weight = qint64(1) << power;
        if (sum + weight > std::numeric_limits<qint32>::max())
            continue;
        sum += weight;
    }
    return qint32(sum);
}

QString ClassBinaryBits::BitsStr(qint32 inval, qint16 size) const
{
    if (size <= 0)
        throw AppError::subscript();
    // Other sizes give only zeros; BitsStr(-1, 8) is "01111111", most significant first.
    if (size != 8 && size != 16)
        return QString(size, QLatin1Char('0'));
    const quint32 p = pattern(inval, size);
    QString s;
    s.reserve(size);
    for (int i = size - 1; i >= 0; --i)
        s.append((p >> i) & 1u ? QLatin1Char('1') : QLatin1Char('0'));
    return s;
}

QString ClassBinaryBits::HexStr(qint32 inval, qint16 size) const
{
    if (size <= 0)
        throw AppError::subscript();
    static const char digits[] = "0123456789ABCDEF";
    QString s;
    // One digit per whole group of four bits: HexStr(-1, 12) is "FFF"; below size 4 the text is
    // empty, and the low size mod 4 bits are never shown.
    for (int i = size - 4; i >= 0; i -= 4) {
        const qint64 v = i >= 63 ? (inval < 0 ? -1 : 0) : (qint64(inval) >> i);
        s.append(QLatin1Char(digits[v & 15]));
    }
    return s;
}

qint32 ClassBinaryBits::ClearBit(qint32 X, qint16 n) const
{
    if (n < 0 || n > 31)
        return 0;
    // For n up to 15 the mask is 0xFFFF less bit n, so the higher bits drop too: ClearBit(0x12345,
    // 0) is 0x2344.
    const qint64 mask = 65535 - (qint64(1) << n);
    if (mask < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(qint64(X) & mask);
}

qint32 ClassBinaryBits::SetBit(qint32 X, qint16 n) const
{
    if (n < 0 || n > 30)
        return 0;
    return X | (qint32(1) << n);
}

qint16 ClassBinaryBits::ShiftRight_8(qint16 &X, qint16 Y) const
{
    const quint32 p = pattern(X, 8);
    // Y's low bit enters at the top and the old bit 0 comes back: X = 5, Y = 1 leaves X = 130 and
    // returns 1.
    X = qint16((p >> 1) + 128 * (Y & 1));
    return qint16(p & 1u);
}

qint16 ClassBinaryBits::ShiftRight_16(qint32 &X, qint16 Y) const
{
    const quint32 p = pattern(X, 16);
    X = qint32((p >> 1) + 32768 * (Y & 1));
    return qint16(p & 1u);
}

qint16 ClassBinaryBits::ShiftLeft_8(qint16 &X, qint16 Y) const
{
    const quint32 p = pattern(X, 8);
    X = qint16(((p << 1) & 255u) + (Y & 1));
    return qint16((p >> 7) & 1u);
}

qint16 ClassBinaryBits::ShiftLeft_16(qint32 &X, qint16 Y) const
{
    const quint32 p = pattern(X, 16);
    X = qint32(((p << 1) & 65535u) + (Y & 1));
    return qint16((p >> 15) & 1u);
}

qint16 ClassBinaryBits::RotateRight_8(qint16 X) const
{
    const quint32 p = pattern(X, 8);
    return qint16((p >> 1) + 128 * (p & 1u));
}

qint32 ClassBinaryBits::RotateRight_16(qint32 X) const
{
    const quint32 p = pattern(X, 16);
    return qint32((p >> 1) + 32768 * (p & 1u));
}

qint16 ClassBinaryBits::RotateLeft_8(qint16 X) const
{
    const quint32 p = pattern(X, 8);
    return qint16(((p << 1) & 255u) + ((p >> 7) & 1u));
}

qint32 ClassBinaryBits::RotateLeft_16(qint32 X) const
{
    const quint32 p = pattern(X, 16);
    return qint32(((p << 1) & 65535u) + ((p >> 15) & 1u));
}
