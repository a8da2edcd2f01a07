/*
 * Tests the command-line helpers and a few shared text utilities, each on its own with no main
 * window: splitting a line into arguments, finding an unquoted space, stripping quotes, mapping an
 * argument to a switch, and the usage text. It also checks splitting a path into name and folder,
 * range checks on a line edit, selecting all text, and the AppSettings text conversions. The
 * data-driven slots give the expected result for each input row. Only validateNumeric reads
 * MessageService records, so init resets that service before each test.
 */
#include "ui/AppSettings.h"
#include "app/CommandLine.h"
#include "ui/WindowHelpers.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"

#include <QLineEdit>
#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Resetting and emptying the scripted answers means no answer queued by an earlier test can be
    // consumed by a later one.
    void init() { MessageService::reset(); MessageService::setScriptedAnswers({}); }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blanks only") << "   " << QStringList();
        // Runs of spaces count as one separator, and leading or trailing spaces give no empty
        // arguments.
        QTest::newRow("runs of blanks") << "  /online   x.orva  " << QStringList{"/online", "x.orva"};
        // A quoted path keeps its blanks and also its quotes: splitting never strips them.
        QTest::newRow("quoted blanks") << "\"/home/me/My Files/a.orva\" /DEBUG"
                                       << QStringList{"\"/home/me/My Files/a.orva\"", "/DEBUG"};
        // Only the space separates arguments, so a tab stays inside one.
        QTest::newRow("tab is no separator") << "a\tb c" << QStringList{"a\tb", "c"};
        QTest::newRow("cmdline debug x") << "/CMDLINE /DEBUG x" << QStringList{"/CMDLINE", "/DEBUG", "x"};
    }

    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, args);
        QStringList out;
        // The return value is the number of arguments, which must equal the size of the list it
        // fills.
        QCOMPARE(CommandLine::SplitCommandLine(text, out), int(args.size()));
        QCOMPARE(out, args);
    }

    // The result is the 1-based position of the first space outside quotes, or 0 when there is
    // none: in "\"a b\" c" the space inside the quotes is skipped, so the answer is 6.
    void findUnquotedSpace()
    {
        QCOMPARE(CommandLine::FindUnquotedSpace("abc"), 0);
        QCOMPARE(CommandLine::FindUnquotedSpace("ab c"), 3);
        QCOMPARE(CommandLine::FindUnquotedSpace("\"a b\" c"), 6);
    }

    void stripQuotes_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("both") << "\"a b\"" << "a b";
        QTest::newRow("leading only") << "\"ab" << "ab";
        QTest::newRow("trailing only") << "ab\"" << "ab";
        // At most one quote is removed from each end, so the doubled quotes leave one pair.
        QTest::newRow("one of each only") << "\"\"ab\"\"" << "\"ab\"";
        // A single quote is removed as the leading quote, which leaves an empty string.
        QTest::newRow("lone quote") << "\"" << "";
    }

    void stripQuotes()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QString arg = in;
        QCOMPARE(CommandLine::StripQuotes(arg), out);
        QCOMPARE(arg, out);   // stored back into the argument
    }

    void switches_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("sw");
        QTest::newRow("upper") << "/ONLINE" << "/ONLINE";
        QTest::newRow("lower") << "/online" << "/ONLINE";
        QTest::newRow("dashes") << "--online" << "/ONLINE";
        QTest::newRow("dashes mixed case") << "--ClearReg" << "/CLEARREG";
        QTest::newRow("debug") << "--debug" << "/DEBUG";
        QTest::newRow("checkout") << "/Checkout" << "/CHECKOUT";
        QTest::newRow("cmdline") << "--cmdline" << "/CMDLINE";
        QTest::newRow("help") << "--help" << "/HELP";
        // A bare "?" and "/?" both mean help, but "-?" does not: a single dash is never a switch
        // prefix.
        QTest::newRow("question") << "?" << "/HELP";
        QTest::newRow("slash question") << "/?" << "/HELP";
        // An empty result means the argument is not a known switch, so it is taken as a file name.
        QTest::newRow("trailing comma is a file") << "/ONLINE," << "";
        QTest::newRow("minus for slash is a file") << "-ONLINE" << "";
        QTest::newRow("one dash question") << "-?" << "";
        QTest::newRow("plain file") << "a.orva" << "";
        QTest::newRow("dashes unknown") << "--verbose" << "";
    }

    void switches()
    {
        QFETCH(QString, arg);
        QFETCH(QString, sw);
        QCOMPARE(CommandLine::SwitchOf(arg), sw);
    }

    void usage()
    {
        // Lines end with CRLF, and only HELP and ONLINE are listed, although other switches are
        // recognised.
        QCOMPARE(CommandLine::UsageText(),
                 QString("Usage: \r\n\r\nDravixV2.exe [filename.orva] [/options] where options are:\r\n"
                         " /HELP\t  Display this help window\r\n"
                         " /ONLINE\t  Bypass the startup communication mode window and go online"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("full") << "/home/me/Line3.Orva" << "Line3.Orva" << "/home/me/";
        QTest::newRow("bare") << "Unnamed" << "Unnamed" << "";
        // The name is whatever follows the last forward slash, and the folder keeps that slash.
        QTest::newRow("trailing slash") << "/tmp/" << "" << "/tmp/";
        // A backslash is not a separator, so it stays in the name.
        QTest::newRow("backslash is part of a name") << "/a/b\\c.orva" << "b\\c.orva" << "/a/";
    }

    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(GetFileName(path), name);
        QCOMPARE(GetFilePath(path), folder);
    }

    void validateNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        // Both bounds are inclusive, surrounding blanks are ignored, and a fraction such as 50.5
        // is refused.
        QTest::newRow("below") << "2" << false;
        QTest::newRow("lower bound") << "3" << true;
        QTest::newRow("upper bound") << "50" << true;
        QTest::newRow("50.5") << "50.5" << false;
        QTest::newRow("blanks") << " 10 " << true;
    }

    void validateNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QLineEdit box(text);
        // A refused value gives exactly one message, which names the field and its bounds.
        QCOMPARE(ValidateNumericText(&box, "CRC Retry Attempts", 3, 50), ok);
        const auto records = MessageService::records();
        if (ok) {
            QVERIFY(records.isEmpty());
        } else {
            QCOMPARE(records.size(), 1);
            QCOMPARE(records[0].style, 48);
            QCOMPARE(records[0].title, QString("DravixV2"));
            QCOMPARE(records[0].text, QString("Please enter a numeric value between\r\n3 and 50 for CRC Retry Attempts."));
        }
    }

    void selectAll()
    {
        QLineEdit box("12.5");
        SelectAllText(&box);
        QCOMPARE(box.selectionStart(), 0);
        QCOMPARE(box.selectedText(), QString("12.5"));
    }

    void conversions()
    {
        QCOMPARE(AppSettings::ToByte("25"), quint8(25));
        // 300 does not fit in a byte (0 to 255), so ToByte throws AppError instead of wrapping.
        QVERIFY_THROWS_EXCEPTION(AppError, AppSettings::ToByte("300"));
        QVERIFY_THROWS_EXCEPTION(AppError, AppSettings::ToInteger("abc"));
        QCOMPARE(AppSettings::ToInteger(" 2.5 "), qint16(2));   // ties to even
        QCOMPARE(AppSettings::ToInteger("3.5"), qint16(4));
        QVERIFY(AppSettings::ToBoolean("true"));
        QVERIFY(!AppSettings::ToBoolean("FALSE"));
        // "-1" counts as true and "0" as false, but a word such as "yes" throws.
        QVERIFY(AppSettings::ToBoolean("-1"));
        QVERIFY(!AppSettings::ToBoolean("0"));
        QVERIFY_THROWS_EXCEPTION(AppError, AppSettings::ToBoolean("yes"));
        // Besides its type, the error from an unreadable integer must carry number 13.
        try {
            AppSettings::ToInteger("abc");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 13L);
        }
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
