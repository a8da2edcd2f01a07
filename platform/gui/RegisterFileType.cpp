/*
 * Registers a file extension with the freedesktop MIME and desktop-entry systems under the user's
 * data folder. RegisterFileType checks its names and stops when the type is already known.
 * Otherwise it builds a MIME package and a desktop entry, writes the icons and the entry, writes
 * the package last, and only then runs the cache tools. The FileAssociation functions give the
 * paths of these files. execArgument quotes the program path, and writeFile writes each file whole
 * or not at all.
 */
#include "platform/gui/RegisterFileType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace {

QString mimeTypeName(const QString &typeName)
{
    // "DravixV2" gives "application/x-dravixv2".
    return QStringLiteral("application/x-") + typeName.toLower();
}

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        // Any character of Unicode category Cc counts, such as a newline or a tab.
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The program path as one quoted argument of a desktop entry's Exec key:
// quoting rules of the Exec key first, then the escapes of a string value.
QString execArgument(const QString &path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Example: the path /a"b%c first becomes /a\"b%c, then /a\"b%%c once the field-code escape is
    // applied, then /a\\"b%%c once the string escape is applied, and is finally wrapped in double
    // quotes.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are created first because the data folder's subfolders may not exist yet.
    // QSaveFile writes to a temporary file and renames it over the target on commit, so a failed
    // write leaves no half-written file.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

void runTool(const QString &name, const QString &folder)
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {folder});
    // Waits up to 20 seconds. A tool that hangs is killed and given one more second to finish, so
    // start-up is not blocked for good. A tool that is not installed is skipped without a message.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

} // namespace

namespace FileAssociation {

QString dataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored and ~/.local/share is used instead. With no
    // home folder the result is empty, and nothing is registered.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    const QString home = QDir::homePath();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
}

QString mimePackagePath(const QString &dataHome, const QString &typeName)
{
    return dataHome + QStringLiteral("/mime/packages/") + typeName.toLower() + QStringLiteral(".xml");
}

QString iconPath(const QString &dataHome, const QString &typeName, int size)
{
    return dataHome + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size) + typeName.toLower() + QStringLiteral(".png");
}

QString desktopEntryPath(const QString &dataHome, const QString &typeName)
{
    return dataHome + QStringLiteral("/applications/") + typeName + QStringLiteral(".desktop");
}

} // namespace FileAssociation

void RegisterFileType(QString extension, const QString &typeName, const QString &description,
                      const QString &programPath, const QIcon &icon)
{
    // ".Orva" and "Orva" both end up as ".Orva", with the bare form "Orva".
    if (!extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    const QString bare = extension.mid(1);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.+-]+$"));
    // The pattern limits the extension and the type name to letters, digits and _ . + -, so they
    // carry no slash or space into file names, globs or the entry's lines. An empty program path,
    // or control characters in the path or the description, also stop the registration.
    if (!plain.match(bare).hasMatch() || !plain.match(typeName).hasMatch() || programPath.isEmpty()
        || hasControlCharacters(programPath) || hasControlCharacters(description))
        return;
    const QString home = FileAssociation::dataHome();
    if (home.isEmpty())
        return;

    // Registered already, by us or by anyone else: leave it alone.
    const QString package = FileAssociation::mimePackagePath(home, typeName);
    if (QFileInfo::exists(package))
        return;
    // Asks the MIME database which types match the sample name "file.Orva". Any match, including
    // one from a system package, means the extension is already taken.
    if (!QMimeDatabase().mimeTypesForFileName(QStringLiteral("file") + extension).isEmpty())
        return;

    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), mimeTypeName(typeName));
    writer.writeTextElement(QStringLiteral("comment"), description);
    writer.writeEmptyElement(QStringLiteral("glob"));
    writer.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*") + extension);
    // A second, lower-case glob is added only when lowering changes the extension. "Orva" gives
    // "*.Orva" and "*.orva"; "orva" gives one glob.
    if (bare.toLower() != bare) {
        writer.writeEmptyElement(QStringLiteral("glob"));
        writer.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + bare.toLower());
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();

    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=%1\n"
                              "Exec=%2 %f\n"
                              "MimeType=%3;\n"
                              "Icon=%4\n"
                              "Categories=Science;Engineering;\n"
                              "Terminal=false\n")
                              .arg(typeName, execArgument(programPath), mimeTypeName(typeName), typeName.toLower());

    // Failures are silent; the next start tries again while the package is missing.
    for (const QSize &size : icon.availableSizes()) {
        // Only square pixmaps are saved, since each one goes into an NxN folder of the hicolor
        // theme.
        if (size.width() != size.height())
            continue;
        const QString path = FileAssociation::iconPath(home, typeName, size.width());
        QDir().mkpath(QFileInfo(path).absolutePath());
        icon.pixmap(size).save(path, "PNG");
    }
    const QString desktop = FileAssociation::desktopEntryPath(home, typeName);
    writeFile(desktop, entry.toUtf8());
    // The package is written last because its existence is what the check above treats as done. If
    // writing it fails, the next start repeats everything, and the caches are not refreshed this
    // time.
    if (!writeFile(package, xml))
        return;
    runTool(QStringLiteral("update-mime-database"), home + QStringLiteral("/mime"));
    runTool(QStringLiteral("update-desktop-database"), home + QStringLiteral("/applications"));
}
