#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small shared fixtures for the tests.
namespace TestSupport {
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
