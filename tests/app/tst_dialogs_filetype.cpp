// Registering the parameter-file type with the desktop.
#include "platform/gui/RegisterFileType.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

// Each test points XDG_DATA_HOME at its own temporary folder before calling RegisterFileType, so
// everything it writes lands there and the paths can be checked through the FileAssociation
// helpers.
class TestFileType : public QObject
{
    Q_OBJECT

private:
    static QString read(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty string, so a missing file makes the later
        // contains() checks fail instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        // Runs before every test, so a data folder set by the previous test cannot leak into the
        // next one.
        qunsetenv("XDG_DATA_HOME");
    }

    // Both spellings must give the same globs; the check that "..Orva" never appears shows a
    // leading dot is not doubled.
    void firstCallWritesSecondChangesNothing_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("without dot") << QStringLiteral("Orva");
        QTest::newRow("with dot") << QStringLiteral(".Orva");
    }

    void firstCallWritesSecondChangesNothing()
    {
        QFETCH(QString, extension);
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        const QString program = QStringLiteral("/opt/dravix/bin/dravix");
        QIcon icon;
        // The icon gets a 32 and a 64 pixel picture; the loop after registration expects one icon
        // file per size with exactly those dimensions.
        for (int size : {32, 64}) {
            QPixmap picture(size, size);
            picture.fill(Qt::darkBlue);
            icon.addPixmap(picture);
        }
        RegisterFileType(extension, QStringLiteral("DravixV2"), QStringLiteral("Orva Parameter Files"), program, icon);

        const QString package = FileAssociation::mimePackagePath(home.path(), QStringLiteral("DravixV2"));
        const QString desktop = FileAssociation::desktopEntryPath(home.path(), QStringLiteral("DravixV2"));
        QVERIFY(package.startsWith(home.path() + QStringLiteral("/mime/packages/")));
        QVERIFY(desktop.startsWith(home.path() + QStringLiteral("/applications/")));
        const QString xml = read(package);
        QVERIFY2(xml.contains(QStringLiteral("<glob pattern=\"*.Orva\"/>")), qPrintable(xml));
        // The glob is written both as given and in lower case, so "x.Orva" and "x.orva" both
        // match.
        QVERIFY(xml.contains(QStringLiteral("<glob pattern=\"*.orva\"/>")));
        QVERIFY(!xml.contains(QStringLiteral("..Orva")));
        QVERIFY(xml.contains(QStringLiteral("<comment>Orva Parameter Files</comment>")));
        QVERIFY(xml.contains(QStringLiteral("type=\"application/x-dravixv2\"")));
        const QString entry = read(desktop);
        // The program path is quoted and followed by %f, which passes the opened file to the
        // program.
        QVERIFY2(entry.contains(QStringLiteral("\nExec=\"/opt/dravix/bin/dravix\" %f\n")), qPrintable(entry));
        QVERIFY(entry.contains(QStringLiteral("\nMimeType=application/x-dravixv2;\n")));
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        // The desktop shows the program with its own icon, in its menus' categories.
        QVERIFY(entry.contains(QStringLiteral("\nIcon=dravixv2\n")));
        QVERIFY(entry.contains(QStringLiteral("\nCategories=Science;Engineering;\n")));
        for (int size : {32, 64}) {
            const QImage image(FileAssociation::iconPath(home.path(), QStringLiteral("DravixV2"), size));
            QCOMPARE(image.size(), QSize(size, size));
        }
        QVERIFY(QFileInfo::exists(home.path() + QStringLiteral("/icons/hicolor/64x64/apps/dravixv2.png")));

        const QDateTime packageTime = QFileInfo(package).lastModified();
        const QDateTime desktopTime = QFileInfo(desktop).lastModified();
        // The modification times are taken first and the test waits 20 ms before the second call,
        // so that a rewrite has a chance to show as a changed time.
        QTest::qWait(20);
        // This second call has a different program and no icon; the test expects both files to
        // stay untouched and the entry to keep the first program.
        RegisterFileType(extension, QStringLiteral("DravixV2"), QStringLiteral("Orva Parameter Files"),
                         QStringLiteral("/elsewhere/dravix"));
        QCOMPARE(QFileInfo(package).lastModified(), packageTime);
        QCOMPARE(QFileInfo(desktop).lastModified(), desktopTime);
        QVERIFY(read(desktop).contains(program));
    }

    // Quotes, dollars, back-slashes and percent signs in the path survive the
    // desktop entry's quoting; a path with a line break is not written at all.
    void programPathIsQuoted()
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        RegisterFileType(QStringLiteral("Orva"), QStringLiteral("DravixV2"), QStringLiteral("Orva Parameter Files"),
                         QStringLiteral("/opt/my \"dr$vix\"\\100%/dravix"));
        const QString entry = read(FileAssociation::desktopEntryPath(home.path(), QStringLiteral("DravixV2")));
        QVERIFY2(entry.contains(QStringLiteral("Exec=\"/opt/my \\\\\"dr\\\\$vix\\\\\"\\\\\\\\100%%/dravix\" %f\n")),
                 qPrintable(entry));
    }

    void unsafePathWritesNothing()
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        RegisterFileType(QStringLiteral("Orva"), QStringLiteral("DravixV2"), QStringLiteral("Orva Parameter Files"),
                         QStringLiteral("/opt/dravix\nExec=/bin/evil"));
        // Neither the desktop entry nor the MIME package may exist afterwards.
        QVERIFY(!QFileInfo::exists(FileAssociation::desktopEntryPath(home.path(), QStringLiteral("DravixV2"))));
        QVERIFY(!QFileInfo::exists(FileAssociation::mimePackagePath(home.path(), QStringLiteral("DravixV2"))));
    }

    // A data folder that cannot be written: nothing is reported, nothing thrown.
    void failureIsSilent()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("not-a-folder"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The data folder is an ordinary file, so no subfolder can be created under it; the test
        // only needs the call to return and the file to stay a file.
        qputenv("XDG_DATA_HOME", file.toLocal8Bit());
        RegisterFileType(QStringLiteral("Orva"), QStringLiteral("DravixV2"), QStringLiteral("Orva Parameter Files"),
                         QStringLiteral("/opt/dravix/bin/dravix"));
        QVERIFY(QFileInfo(file).isFile());
    }
};

QTEST_MAIN(TestFileType)
#include "tst_dialogs_filetype.moc"
