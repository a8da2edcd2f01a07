// Build step: writes the preset parameter files of the checkout steps.
//
//     make_checkout_presets <Presets.fil> <checkout-presets.txt> <folder>
//
// Each section of the text ("[Name.Orva]") becomes one parameter file in the
// folder: a device on the factory table, the section's values set one by one
// as the user would set them (the dependency rules run), then saved through
// the program's own parameter-file writer. A value the device refuses, a
// line that is not "TAG = VALUE  # why", or a file that cannot be written
// fails the build.

#include "model/ClassOrvanta.h"
#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "make_checkout_presets: %s\n", qPrintable(message));
    return 1;
}

struct Section {
    QString fileName;
    int line = 0;
    QVector<QPair<int, qint32>> values;   // tag, value, in order
    QVector<int> lines;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: make_checkout_presets <Presets.fil> <checkout-presets.txt> <folder>"));
    const QString source = args.at(2);

    QFile text(source);
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("%1: %2").arg(source, text.errorString()));
    QVector<Section> sections;
    static const QRegularExpression sectionLine(QStringLiteral("^\\[([A-Za-z0-9]+\\.[Oo]rva)\\]$"));
    static const QRegularExpression valueLine(QStringLiteral("^(\\d+)\\s*=\\s*(-?\\d+)\\s+#\\s*\\S"));
    QTextStream in(&text);
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (const QRegularExpressionMatch m = sectionLine.match(line); m.hasMatch()) {
            sections.append({m.captured(1), number, {}, {}});
            continue;
        }
        const QRegularExpressionMatch m = valueLine.match(line);
        if (!m.hasMatch())
            return fail(QStringLiteral("%1:%2: expected \"TAG = VALUE  # comment\" or \"[Name.Orva]\"").arg(source).arg(number));
        if (sections.isEmpty())
            return fail(QStringLiteral("%1:%2: a value before the first section").arg(source).arg(number));
        sections.last().values.append({m.captured(1).toInt(), m.captured(2).toInt()});
        sections.last().lines.append(number);
    }
    if (sections.isEmpty())
        return fail(QStringLiteral("%1: no sections").arg(source));

    // A refused value or a failed save is a message of the model: it fails the build.
    QString lastMessage;
    MessageService::setHandler([&lastMessage](const QString &message, int, const QString &) {
        lastMessage = message;
        return int(MessageService::IdOk);
    });

    ClassOrvanta::setPresetsFile(args.at(1));
    const QDir folder(args.at(3));
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(folder.path()));
    for (const Section &section : sections) {
        try {
            ClassOrvanta device;
            // A loadable file names a drive; loading a preset keeps the device's own address.
            device.setNetworkAddress(1);
            for (int i = 0; i < section.values.size(); ++i) {
                const auto [tag, value] = section.values.at(i);
                if (tag >= device.ParamCountSoftware())
                    return fail(QStringLiteral("%1:%2: tag %3 is not in the factory table").arg(source).arg(section.lines.at(i)).arg(tag));
                if (!device.setParamValue(tag, value))
                    return fail(QStringLiteral("%1:%2: %3").arg(source).arg(section.lines.at(i)).arg(lastMessage));
            }
            const QString target = folder.filePath(section.fileName);
            QFile::remove(target);
            if (!device.SaveSettingsToFile(target))
                return fail(QStringLiteral("%1: %2").arg(target, lastMessage));
        } catch (const AppError &e) {
            return fail(QStringLiteral("%1: %2").arg(section.fileName, e.description()));
        }
    }
    return 0;
}
