#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Small shared fixtures for the tests.
namespace TestSupport {
// Runs the event loop until `condition` holds (true) or `timeoutMs` has
// passed (false). The loop sleeps until an event comes or a short tick
// passes, so that a condition met by the wire or a timer is seen within a
// few milliseconds without spinning. The one wait of the tests; QTRY_* and
// QSignalSpy::wait where they fit.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs);
// The built program folder (Presets.fil, help, orvanta-sim).
QString binDir();
QString sourceDir();
QString presetsPath();
// Keeps settings and data of a test away from the real user's files.
void isolateUserFiles();
// A file's bytes ("<missing>" when it cannot be read), and writing a file
// whole (true when written).
QByteArray fileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);
// The messages recorded by the message service since the last call, each as
// "style|title|text"; clears the record.
QStringList takeMessages();
// The text of a PDF file as pdftotext -layout reads it; empty on failure.
QString pdfText(const QString &pdf);
}
