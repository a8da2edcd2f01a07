// The watch file: its exact bytes, reading by fields whatever the line
// breaks, quotes inside texts, ISO 8859-1, the failures that end a reading,
// and a save that never leaves a half-written file. Also the tag rule the
// file and the add dialog share: a number as written, rounded halves to even.
#include "common/TestSupport.h"
#include "model/DecimalNumber.h"
#include "model/WatchFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Registers Row so that QList<Row> can serve as a test data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(WatchFile::Row)

namespace {

using Rows = QList<WatchFile::Row>;

// A count line, then one line per row with four quoted fields ending in CR LF; ExampleRows is what
// these bytes decode to.
const QByteArray Example = "2\r\n\"225\",\"Orvanta1\",\"Ramp Output\",\"Orvanta\"\r\n"
                           "\"189\",\"Orvanta1\",\"Velocity Demand\",\"Orvanta\"\r\n";
const Rows ExampleRows = {{225, "Orvanta1", "Ramp Output", "Orvanta"}, {189, "Orvanta1", "Velocity Demand", "Orvanta"}};

using TestSupport::fileBytes;

} // namespace

class TestWatchFile : public QObject
{
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two rows") << ExampleRows << Example;
        QTest::newRow("empty window") << Rows() << QByteArray("0\r\n");
        // An embedded quote is written as two quotes, and an empty text as an empty quoted field.
        QTest::newRow("quote doubled") << Rows{{5, "A \"big\" one", "", "Orvanta"}}
                                       << QByteArray("1\r\n\"5\",\"A \"\"big\"\" one\",\"\",\"Orvanta\"\r\n");
        // é and ÿ become the single bytes 0xE9 and 0xFF, their ISO 8859-1 codes; the comma stays
        // inside its quotes; a negative tag keeps its sign.
        QTest::newRow("commas and ISO 8859-1") << Rows{{-3, "a,b", QString::fromUtf8("Drehzahl \u00e9\u00ff"), "Other"}}
                                               << QByteArray("1\r\n\"-3\",\"a,b\",\"Drehzahl \xe9\xff\",\"Other\"\r\n");
    }

    // Written byte for byte; read back to the same rows.
    void encode()
    {
        QFETCH(Rows, rows);
        QFETCH(QByteArray, bytes);
        // Starts non-empty so that the test shows encode clears the error on success.
        QString error = "untouched";
        QCOMPARE(WatchFile::encode(rows, &error), bytes);
        QVERIFY(error.isEmpty());
        const WatchFile::ReadResult back = WatchFile::decode(bytes);
        QCOMPARE(back.error, QString());
        QCOMPARE(back.rows, rows);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("error");
        const QString pastEnd = "Input past end of file";
        // LF alone or CR alone ends a line just as CR LF does.
        QTest::newRow("LF alone") << QByteArray(Example).replace("\r\n", "\n") << ExampleRows << QString();
        QTest::newRow("CR alone") << QByteArray(Example).replace("\r\n", "\r") << ExampleRows << QString();
        // The count and the fields sit on separate lines, the second row begins on the line
        // holding the first row's last fields, and the final field has no line break; only the
        // field order matters.
        QTest::newRow("fields on their own lines")
            << QByteArray("2\n\"225\"\n\"Orvanta1\"\n\"Ramp Output\",\"Orvanta\",\"189\",\"Orvanta1\",\"Velocity Demand\"\n\"Orvanta\"")
            << ExampleRows << QString();
        // Unquoted fields are trimmed: " 225 " reads as 225 and "Ramp Output " as Ramp Output.
        QTest::newRow("unquoted fields and spaces") << QByteArray("1\r\n 225 , Orvanta1,Ramp Output ,Orvanta\r\n")
                                                    << Rows{ExampleRows.first()} << QString();
        QTest::newRow("whatever follows the rows") << Example + "junk,\"more\"\r\n" << ExampleRows << QString();
        // 1.5 and 2.5 both read as 2; rounding halves away from zero would give 3 for 2.5.
        QTest::newRow("fractional tags round halves to even")
            << QByteArray("2\r\n\"1.5\",\"D\",\"x\",\"Orvanta\"\r\n\"2.5\",\"D\",\"y\",\"Orvanta\"\r\n")
            << Rows{{2, "D", "x", "Orvanta"}, {2, "D", "y", "Orvanta"}} << QString();
        QTest::newRow("zero rows") << QByteArray("0\r\n") << Rows() << QString();
        // A count of 3 with only two rows present yields both rows plus the past-end error.
        QTest::newRow("ends before the counted rows") << QByteArray(Example).replace("2\r\n", "3\r\n") << ExampleRows << pastEnd;
        // The cut keeps 17 characters from the second row's tag, ending just after the comma that
        // follows its second field, so that row lacks two fields and only the first row is
        // returned.
        QTest::newRow("ends inside a row") << Example.left(Example.indexOf("\"189\"") + 17) << Rows{ExampleRows.first()} << pastEnd;
        QTest::newRow("empty file") << QByteArray() << Rows() << pastEnd;
        QTest::newRow("tag not a number") << QByteArray(Example).replace("\"189\"", "\"x9\"") << Rows{ExampleRows.first()}
                                          << QString("Type mismatch");
        // 40000 fits an unsigned 16-bit value, so Overflow here, together with the accepted tag
        // -3, implies a signed 16-bit tag.
        QTest::newRow("tag beyond 16 bits") << QByteArray(Example).replace("\"189\"", "\"40000\"") << Rows{ExampleRows.first()}
                                            << QString("Overflow");
        QTest::newRow("count not a number") << QByteArray("two\r\n") << Rows() << QString("Type mismatch");
        QTest::newRow("count beyond 16 bits") << QByteArray("70000\r\n") << Rows() << QString("Overflow");
        // A negative count is neither Overflow nor Type mismatch; its message quotes the count.
        QTest::newRow("negative count") << QByteArray("-1\r\n") << Rows() << QString("Invalid number of rows: -1");
    }

    // Reading goes by fields; a failure keeps the rows read before it.
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QFETCH(QString, error);
        const WatchFile::ReadResult result = WatchFile::decode(bytes);
        // Rows are compared even when an error is expected, which is how the rows kept before a
        // failure are checked.
        QCOMPARE(result.rows, rows);
        QCOMPARE(result.error, error);
    }

    // A text outside ISO 8859-1 fails the save by naming its row; nothing is
    // written, and the old file stays byte for byte.
    void unstorableCharacter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("w.wat");
        QVERIFY(TestSupport::writeFileBytes(path, Example));
        Rows rows = ExampleRows;
        // The third row holds U+2126, which ISO 8859-1 cannot store.
        rows.append({7, "Orvanta1", QString::fromUtf8("Spannung \u2126"), "Orvanta"});
        QString error;
        QVERIFY(WatchFile::encode(rows, &error).isEmpty());
        // Rows are counted from 1, and the message names the tag as well.
        QVERIFY2(error.startsWith("Row 3 (tag 7"), qPrintable(error));
        // write reports the very message that encode gave.
        QCOMPARE(WatchFile::write(path, rows), error);
        QCOMPARE(fileBytes(path), Example);
    }

    // A save replaces the file only when complete: into a folder that does
    // not exist it fails and creates nothing; over an old file it replaces it.
    void writeFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("no such folder/w.wat");
        // A non-empty result is the error text; an empty one means the save succeeded.
        QVERIFY(!WatchFile::write(missing, ExampleRows).isEmpty());
        QVERIFY(!QFile::exists(missing));

        const QString path = dir.filePath("w.wat");
        // 500 bytes is longer than the new content, so reading back exactly "0\r\n" shows no old
        // bytes were left behind.
        QVERIFY(TestSupport::writeFileBytes(path, QByteArray(500, 'x')));
        QCOMPARE(WatchFile::write(path, {}), QString());
        QCOMPARE(fileBytes(path), QByteArray("0\r\n"));

        // A missing file gives an error and no rows, returned rather than thrown.
        const WatchFile::ReadResult unreadable = WatchFile::read(dir.filePath("absent.wat"));
        QVERIFY(!unreadable.error.isEmpty());
        QVERIFY(unreadable.rows.isEmpty());
    }

    void decimalNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("within0to499");
        QTest::addColumn<qint64>("rounded");
        // isWithin tests the value as written, before rounding: 499.4 rounds to 499 yet is out of
        // range, and -0.4 rounds to 0 yet is below 0. Halves go to even for both signs, so -2.5
        // gives -2; exponent notation is refused.
        QTest::newRow("whole") << "225" << true << true << qint64(225);
        QTest::newRow("1.5 up to even") << "1.5" << true << true << qint64(2);
        QTest::newRow("2.5 down to even") << "2.5" << true << true << qint64(2);
        // As a double this text would be exactly 2.5 and round to 2; expecting 3 means the digits
        // past the half are honoured.
        QTest::newRow("just above a half") << "2.5000000000000001" << true << true << qint64(3);
        QTest::newRow("below a half") << "2.49" << true << true << qint64(2);
        QTest::newRow("spaces, sign") << " +7 " << true << true << qint64(7);
        QTest::newRow("point only after") << "12." << true << true << qint64(12);
        QTest::newRow("leading point") << ".6" << true << true << qint64(1);
        QTest::newRow("minus zero") << "-0" << true << true << qint64(0);
        QTest::newRow("-1") << "-1" << true << false << qint64(-1);
        QTest::newRow("-0.4 is below 0") << "-0.4" << true << false << qint64(0);
        QTest::newRow("-2.5") << "-2.5" << true << false << qint64(-2);
        QTest::newRow("top of the range") << "499" << true << true << qint64(499);
        QTest::newRow("499.4 is above it") << "499.4" << true << false << qint64(499);
        QTest::newRow("count") << "500" << true << false << qint64(500);
        QTest::newRow("letters") << "x" << false << false << qint64(0);
        QTest::newRow("empty") << "" << false << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << false << qint64(0);
        QTest::newRow("exponent") << "1e2" << false << false << qint64(0);
    }

    void decimalNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, within0to499);
        QFETCH(qint64, rounded);
        const std::optional<DecimalNumber> number = DecimalNumber::parse(text);
        QCOMPARE(number.has_value(), valid);
        // An invalid text has no range or rounding to check.
        if (!number)
            return;
        QCOMPARE(number->isWithin(0, 499), within0to499);
        QCOMPARE(number->rounded(), rounded);
    }
};

QTEST_GUILESS_MAIN(TestWatchFile)
#include "tst_watchfile.moc"
