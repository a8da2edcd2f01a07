// The image files: the HEX and record readers and the loaders that place
// the word count and sum, on files generated from the image description;
// the whole upgrade set from the program folder's Firmware folder; and both
// readers fed mutated files (also run under the sanitizers).

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

#include "common/FirmwareTestFiles.h"
#include "common/TestSupport.h"
#include "firmware/FirmwareImageLoader.h"
#include "firmware/HexFileFunctions.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"

namespace {

// Runs FirmwareImageLoader and the HexFileFunctions readers under Qt Test, with Title as the title
// every posted message must carry. Most slots write a named generated file into one shared
// temporary folder, load it and then check one of two things: the whole image, or the single
// message the loader posted, formatted as style|Title|text with %1 replaced by the file path. The
// message records are cleared before each row, so each row's takeMessages sees only its own
// output. Program-folder tests build their own Firmware folder and point DRAVIX_BIN_DIR at it
// through ProgramFolder until the test returns.
const QString Title = QStringLiteral("Upgrade Orva Firmware");

// Points the program folder at `folder` while it lives.
struct ProgramFolder {
    // Members are initialized before the constructor body runs, so this holds the value from
    // before the override, and the destructor writes it back.
    QByteArray saved = qgetenv("DRAVIX_BIN_DIR");
    explicit ProgramFolder(const QString &folder) { qputenv("DRAVIX_BIN_DIR", folder.toLocal8Bit()); }
    ~ProgramFolder() { qputenv("DRAVIX_BIN_DIR", saved); }
};

} // namespace

// Every slot except the program-folder ones writes into m_dir, which lasts for the whole run, so a
// file written under the same name in a later row replaces the earlier one.
class TestImageReaders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Runs once before any test; the temporary folder must exist because every later slot writes
    // into it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        MessageService::setScriptedAnswers({});
    }

    // Runs before every test function and before every data row, so messages from one row never
    // reach the next row's comparison.
    void init() { MessageService::clearRecords(); }

    void loadsOneFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("firmware");    // must be one run from word 0
        // A non-empty message means the load must fail and post exactly that one message; the
        // number before '|' is the expected style, compared as given.
        QTest::addColumn<QString>("message");  // "style|text", %1 the path; empty: loads
        const QString invalid = QStringLiteral("16|Invalid hex file.");
        const QString checksum = QStringLiteral("16|Checksum Error in hex file.");
        QTest::newRow("hex") << "small.hex" << true << "";
        QTest::newRow("CR LF lines") << "small-crlf.hex" << true << "";
        QTest::newRow("lines after the end record") << "after-eof.hex" << true << "";
        QTest::newRow("word 8000 is unsigned") << "high-word.hex" << false << "";
        QTest::newRow("end record only") << "eof-only.hex" << true << "";
        QTest::newRow("empty file") << "empty.hex" << true << "";
        QTest::newRow("record file") << "records.bin" << false << "";
        QTest::newRow("record file named .hex") << "records-dash.hex" << false << "";
        QTest::newRow("no colon") << "no-colon.hex" << false << invalid;
        QTest::newRow("empty line") << "empty-line.hex" << false << invalid;
        QTest::newRow("empty line at the end") << "empty-line-last.hex" << false << invalid;
        QTest::newRow("bad checksum") << "bad-checksum.hex" << false << checksum;
        QTest::newRow("type 02") << "type-02.hex" << false << "16|Invalid record type encountered in hex file.";
        QTest::newRow("type 04") << "type-04.hex" << false << "16|Extended Linear Address encountered in hex file.";
        QTest::newRow("not hexadecimal")
            << "non-hex.hex" << false << "48|%1, line 2: characters that are not hexadecimal at column 10.";
        QTest::newRow("line too short") << "short-line.hex" << false << "48|%1, line 4: the line ends before its checksum.";
        // Word FFF8 lands at byte 130 + 2 × 0xFFF8 = 0x20072, and the message prints that position
        // in hexadecimal without a prefix.
        QTest::newRow("word FFF8 with 32 bytes")
            << "past-image.hex" << false << "48|%1, line 1: data position 20072 is outside the image.";
        QTest::newRow("odd data count")
            << "odd-count.hex" << false << "48|%1: an odd number of data bytes (63); the image holds whole 16-bit words.";
        QTest::newRow("firmware with a gap")
            << "gap.hex" << true << "48|%1: the data are not one contiguous run from word address 0.";
        QTest::newRow("record without dash") << "records-bad-first.bin" << false << invalid;
        QTest::newRow("record checksum") << "records-checksum.bin" << false << checksum;
        // 273 = 2 × 133 + 7, so seven bytes are left after the second record.
        QTest::newRow("bytes after the last record")
            << "records-tail.bin" << false << "48|%1, the length of 273 bytes is not a whole number of 133-byte records.";
        QTest::newRow("record past the image")
            << "records-past-image.bin" << false << "48|%1, record 2: data position 20000 is outside the image.";
    }

    void loadsOneFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, firmware);
        QFETCH(QString, message);
        // The file is generated from its image description into m_dir, and the path it returns is
        // the one the messages must quote.
        const QString path = FirmwareTestFiles::write(m_dir.path(), file);
        FirmwareImageLoader loader;
        loader.setFirmwareFile(firmware);
        const bool loaded = loader.LoadImageFile(path);
        if (!message.isEmpty()) {
            QVERIFY(!loaded);
            const QString style = message.section(QLatin1Char('|'), 0, 0);
            const QString text = message.section(QLatin1Char('|'), 1);
            // The copy is needed because text is const and replace works in place.
            QCOMPARE(TestSupport::takeMessages(), QStringList{style + '|' + Title + '|' + QString(text).replace("%1", path)});
            return;
        }
        QVERIFY(loaded);
        QCOMPARE(TestSupport::takeMessages(), QStringList());
        const FirmwareTestFiles::Entry entry = FirmwareTestFiles::entry(file);
        QByteArray expected;
        // A record file's bytes are expected at byte entry.start exactly, with no word count or
        // sum added; the hex files' layout comes from expectedHexImage instead.
        if (entry.format == QLatin1String("records")) {
            expected = QByteArray(FirmwareImageLoader::ImageSize, char(0xFF));
            expected.replace(qsizetype(entry.start), entry.bytes, FirmwareTestFiles::data(entry));
        } else {
            expected = FirmwareTestFiles::expectedHexImage(entry);
        }
        QCOMPARE(loader.image().size(), FirmwareImageLoader::ImageSize);
        QVERIFY(loader.image() == expected);
    }

    // The layout pinned byte by byte for a file of two words and the
    // end-of-file and empty cases.
    void hexLayout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("head");   // image bytes 0, 1, 128 to 135
        // The data record puts 1234 and 5678 at words 0 and 1. The count 0002 goes to bytes
        // 128–129, the data to bytes 130–133, and the sum 0x1234 + 0x5678 = 0x68AC to bytes
        // 134–135. The record checksum E8 is the two's complement of 0x04 + 0x12 + 0x34 + 0x56 +
        // 0x78 = 0x118.
        QTest::newRow("two words") << QByteArray(":0400000012345678E8\n:00000001FF\n")
                                   << QByteArray::fromHex("0000 0002 12345678 68AC");
        // With no data the count is 0 and the sum of no words, 0000, lands at 130–131, right where
        // data would have begun; 132 onward stays FF.
        QTest::newRow("end record only") << QByteArray(":00000001FF\n") << QByteArray::fromHex("0000 0000 0000 FFFFFFFF");
        QTest::newRow("empty") << QByteArray() << QByteArray::fromHex("0000 0000 0000 FFFFFFFF");
    }

    void hexLayout()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, head);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("layout.hex"));
        QVERIFY(TestSupport::writeFileBytes(path, text));
        FirmwareImageLoader loader;
        QVERIFY(loader.LoadImageFile(path));
        const QByteArray &image = loader.image();
        QCOMPARE(image.left(2) + image.mid(128, 8), head);
        // Bytes 2 to 127 are never written by a hex load and must keep the fill value.
        QCOMPARE(image.mid(2, 126), QByteArray(126, char(0xFF)));
    }

    // Every kind of line end reads the same image; a second record after a
    // checksum refuses the file instead of being dropped.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");   // "style|text", %1 the path; empty: the LF file's image
        const QByteArray lf = FirmwareTestFiles::content(FirmwareTestFiles::entry(QStringLiteral("small.hex")));
        QVERIFY(lf.count('\n') > 3 && !lf.contains('\r'));
        QByteArray crlf = lf;
        QByteArray cr = lf;
        QByteArray joined = lf;
        joined.remove(joined.indexOf('\n', joined.indexOf('\n') + 1), 1);
        QTest::newRow("LF") << lf << QString();
        QTest::newRow("CR LF") << crlf.replace("\n", "\r\n") << QString();
        QTest::newRow("CR") << cr.replace('\n', '\r') << QString();
        // Relies on the row above having already turned cr's LFs into CRs in place; chopped drops
        // the final CR.
        QTest::newRow("CR, no end after the last line") << cr.chopped(1) << QString();
        QTest::newRow("two records on line 2")
            << joined << QStringLiteral("48|%1, line 2: a second record follows the checksum.");
        QTest::newRow("two records on line 2, CR")
            << joined.replace('\n', '\r') << QStringLiteral("48|%1, line 2: a second record follows the checksum.");
    }

    void lineEnds()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("line-ends.hex"));
        QVERIFY(TestSupport::writeFileBytes(path, text));
        FirmwareImageLoader loader;
        loader.setFirmwareFile(true);
        const bool loaded = loader.LoadImageFile(path);
        if (!message.isEmpty()) {
            QVERIFY(!loaded);
            const QString style = message.section(QLatin1Char('|'), 0, 0);
            const QString said = message.section(QLatin1Char('|'), 1).replace("%1", path);
            QCOMPARE(TestSupport::takeMessages(), QStringList{style + '|' + Title + '|' + said});
            return;
        }
        QVERIFY(loaded);
        QCOMPARE(TestSupport::takeMessages(), QStringList());
        QVERIFY(loader.image() == FirmwareTestFiles::expectedHexImage(FirmwareTestFiles::entry(QStringLiteral("small.hex"))));
    }

    void missingFile()
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("nothing.hex"));
        FirmwareImageLoader loader;
        QVERIFY(!loader.LoadImageFile(path));
        QCOMPARE(TestSupport::takeMessages(), QStringList{"16|" + Title + '|' + path + " not found."});
    }

    // A later menu file whose sum would land in an earlier file's data.
    void overlappingSumRefused()
    {
        FirmwareImageLoader loader;
        // The same loader keeps its image between loads, so the second file is checked against
        // what the first one placed.
        QVERIFY(loader.LoadImageFile(FirmwareTestFiles::write(m_dir.path(), QStringLiteral("e2output.hex"))));
        const QByteArray before = loader.image();
        const QString path = FirmwareTestFiles::write(m_dir.path(), QStringLiteral("e2pg-overlap.hex"));
        QVERIFY(!loader.LoadImageFile(path));
        QCOMPARE(TestSupport::takeMessages(), QStringList{"48|" + Title + '|' + path
                                             + ": the word count or sum would overwrite data already loaded at 0046A."});
        // The refused file must leave the first file's bytes from 130 onward as they were.
        QCOMPARE(loader.image().mid(130, 2048), before.mid(130, 2048));
    }

    // The upgrade's files from the program folder: the firmware fills its
    // own image, the five menu files another, bytes 128/129 from the last.
    void upgradeSetFromTheProgramFolder()
    {
        QTemporaryDir program;
        const QString folder = program.path() + QStringLiteral("/Firmware");
        // The firmware under another case: found all the same.
        FirmwareTestFiles::write(folder, QStringLiteral("B90416.hex"), QStringLiteral("b90416.HEX"));
        for (const QString &name : FirmwareImageLoader::MenuFileNames())
            FirmwareTestFiles::write(folder, name);
        // Held until the end of the test, so both static loads below read from this Firmware
        // folder.
        ProgramFolder here(program.path());

        QByteArray firmware;
        QVERIFY(FirmwareImageLoader::LoadFirmwareImage(&firmware));
        QVERIFY(firmware == FirmwareTestFiles::expectedHexImage(FirmwareTestFiles::entry(QStringLiteral("B90416.hex"))));

        QByteArray menu;
        QVERIFY(FirmwareImageLoader::LoadMenuImages(&menu));
        QCOMPARE(TestSupport::takeMessages(), QStringList());
        // 0x5DC0 = 24000 words, which is the 48000 bytes.
        QCOMPARE(menu.mid(128, 2), QByteArray::fromHex("5DC0"));   // 48000 bytes of e2Misc-output.hex
        QByteArray expected(FirmwareImageLoader::ImageSize, char(0xFF));
        for (const QString &name : FirmwareImageLoader::MenuFileNames()) {
            const FirmwareTestFiles::Entry e = FirmwareTestFiles::entry(name);
            const QByteArray alone = FirmwareTestFiles::expectedHexImage(e);
            const qsizetype at = qsizetype(130 + 2 * e.start);
            // Each file's data go at 130 + 2 × start, copied from the image that file would
            // produce when loaded alone.
            expected.replace(at, e.bytes, alone.mid(at, e.bytes));
            // Each sum is over bytes 130 .. 129 + L as they stand after its data.
            quint16 sum = 0;
            for (int i = 130; i < 130 + e.bytes; i += 2)
                sum = quint16(sum + ((quint8(expected.at(i)) << 8) | quint8(expected.at(i + 1))));
            // The sum includes whatever earlier files left in its range, so the order of
            // MenuFileNames decides the expected values.
            expected[130 + e.bytes] = char(sum >> 8);
            expected[131 + e.bytes] = char(sum);
        }
        // As in the single-file layout, bytes 0 and 1 are zero, and the count at 128–129 is the
        // last file's, not a total.
        expected[0] = expected[1] = 0;
        expected[128] = char(0x5D);
        expected[129] = char(0xC0);
        QVERIFY(menu == expected);
        // Nothing of the firmware in the menu image.
        QCOMPARE(menu.mid(97282, 100), QByteArray(100, char(0xFF)));
    }

    void missingMenuFileStopsTheLoad()
    {
        QTemporaryDir program;
        const QString folder = program.path() + QStringLiteral("/Firmware");
        FirmwareTestFiles::write(folder, QStringLiteral("e2output.hex"));
        FirmwareTestFiles::write(folder, QStringLiteral("e2sn-output.hex"));
        ProgramFolder here(program.path());
        // A sentinel: any write to the output on failure would change it.
        QByteArray menu("untouched");
        QVERIFY(!FirmwareImageLoader::LoadMenuImages(&menu));
        const QString path = folder + QStringLiteral("/e2pg-output.hex");
        // The loader posts two messages, in this order: the not-found message, then an error line
        // with style 0 and an empty title.
        QCOMPARE(TestSupport::takeMessages(), (QStringList{"16|" + Title + '|' + path + " not found.", "0||Error loading " + path}));
        QCOMPARE(menu, QByteArray("untouched"));
    }

    // A menu file of no data (empty, or its end record alone) stops the load
    // as a file of no data wherever it stands, also after files whose data
    // its header and sum would have covered.
    void menuFileWithoutDataStopsTheLoad_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("replacement");   // an image entry's name
        for (int i = 0; i < FirmwareImageLoader::MenuFileNames().size(); ++i)
            QTest::addRow("%s empty", qPrintable(FirmwareImageLoader::MenuFileNames().at(i))) << i << "empty.hex";
        // Only the error line is expected: the file exists but holds no data, so no not-found
        // message comes first.
        QTest::newRow("e2sn-output.hex end record only") << 2 << "eof-only.hex";
    }

    void menuFileWithoutDataStopsTheLoad()
    {
        QFETCH(int, index);
        QFETCH(QString, replacement);
        QTemporaryDir program;
        const QString folder = program.path() + QStringLiteral("/Firmware");
        for (const QString &name : FirmwareImageLoader::MenuFileNames())
            FirmwareTestFiles::write(folder, name);
        const QString name = FirmwareImageLoader::MenuFileNames().at(index);
        // Replaces the menu file's content with the chosen entry while keeping the menu file's
        // name.
        FirmwareTestFiles::write(folder, replacement, name);
        ProgramFolder here(program.path());
        QByteArray menu("untouched");
        QVERIFY(!FirmwareImageLoader::LoadMenuImages(&menu));
        QCOMPARE(TestSupport::takeMessages(), QStringList{"0||Error loading " + folder + '/' + name});
        QCOMPARE(menu, QByteArray("untouched"));
    }

    // Mutated files: every read ends in a count, a code or an AppError, never
    // a crash or a write outside the image (the sanitizer build checks that).
    void mutatedFilesNeverCrash_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("hex") << "small.hex";
        QTest::newRow("hex high") << "high-word.hex";
        QTest::newRow("records") << "records.bin";
    }

    void mutatedFilesNeverCrash()
    {
        QFETCH(QString, file);
        const FirmwareTestFiles::Entry entry = FirmwareTestFiles::entry(file);
        const QByteArray original = FirmwareTestFiles::content(entry);
        const bool records = entry.format == QLatin1String("records");
        // The fixed seed makes all 3000 rounds the same on every run, so the three counts below
        // are reproducible.
        std::mt19937 random(4242);
        // sizeof counts the embedded \x00 as well; the minus one drops only the literal's
        // terminator.
        const char alphabet[] = ":0123456789ABCDEFabcdefG-\r\n\x00\xFF";
        int codes = 0, errors = 0, counts = 0;
        // One image for every round: what a read leaves in it does not matter.
        QByteArray image(FirmwareImageLoader::ImageSize, char(0xFF));
        QBitArray written(image.size());
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = original;
            // One to four edits per round: replace a byte, insert one, remove up to eight, or
            // truncate at the chosen position.
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const int at = bytes.isEmpty() ? 0 : int(random() % bytes.size());
                switch (random() % 4) {
                case 0: if (!bytes.isEmpty()) bytes[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
                case 1: bytes.insert(at, alphabet[random() % (sizeof alphabet - 1)]); break;
                case 2: bytes.remove(at, 1 + int(random() % 8)); break;
                default: bytes.truncate(at); break;
                }
            }
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            try {
                // The readers are called directly on an in-memory buffer. Hex files are read with
                // the word offset 130 used by the loader layout; record files are read without it.
                const qint32 result = records ? HexFileFunctions::ReadRecordFile(buffer, image, &written)
                                              : HexFileFunctions::ReadIntelHexFile(buffer, image, 130, &written);
                // Negative results are codes no lower than -4; zero or above counts as a count.
                QVERIFY2(result >= -4, qPrintable(QString::number(result)));
                (result < 0 ? codes : counts) += 1;
            } catch (const AppError &e) {
                QVERIFY(!e.description().isEmpty());
                ++errors;
            }
            QCOMPARE(image.size(), FirmwareImageLoader::ImageSize);
        }
        // The mutations reach every way out.
        QVERIFY(codes > 0);
        // With this seed, the mutations reach all three outcomes: a code, an AppError and a count.
        QVERIFY(errors > 0);
        QVERIFY(counts > 0);
    }
};

QTEST_GUILESS_MAIN(TestImageReaders)
#include "tst_imagereaders.moc"
