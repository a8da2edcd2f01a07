#pragma once

#include <QVector>
#include <QtGlobal>

// The drive's recorded data log as the online engine last read it, sample i
// at index i (blocks not read stay 0), and the flag by which the loop-tuning
// wizard asks the engine for it. The wizard sets the flag while online and
// waits, letting events run, until the engine clears it again when the
// transfer ends, read in full or given up. A connection that ends during a
// transfer leaves it set, and the next connection reads the log again.
extern QVector<qint32> DataLogBuffer;
extern bool DataLogReadPending;
