#pragma once

#include "platform/ProgramTitle.h"

#include <QString>

// Tells whether another copy of the program runs for this user: each copy
// holds an exclusive lock on one file in the user's runtime folder
// ($XDG_RUNTIME_DIR). The lock goes with the process, so a copy that crashed
// never blocks the next start. Nothing is written to the file.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name = ProgramTitle);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock; false when another process holds it. A lock file that
    // cannot be made at all does not stop the program: it counts as free.
    bool tryLock();
    QString lockFile() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
