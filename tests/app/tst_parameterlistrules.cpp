// Which tags each view of the parameter list shows, the texts of its rows,
// and the comparison snapshot made from a file's records: pure rules over a
// small factory table, no widgets.
#include "common/ClassOrvantaTestAccess.h"
#include "common/PresetsFixture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "tools/ParameterListRules.h"

#include <QtTest>
#include <memory>

namespace {

// Every device in these tests has this many rows, and each comparison snapshot has the same
// length, so only a test that cuts a snapshot leaves a tag without an entry.
constexpr int Count = 270;          // reaches past the drive clock (256 to 262)
constexpr int ReadOnlyTag = 3;
constexpr int IcrTag = 4;
// This tag gets no attribute; only listed() makes it linked, by giving it a source when a row asks
// for that.
constexpr int LinkedTag = 5;
constexpr int PlainTag = 6;
// This tag lies inside the clock's range, so it is never listed, whatever its value.
constexpr int ClockTag = 258;

using Rules = ParameterListRules;

} // namespace

// CompareFileEntry is used as a QTest column type, and QFETCH needs it registered as a metatype.
Q_DECLARE_METATYPE(CompareFileEntry)

class TestParameterListRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;

    // Each test row builds a fresh device, so a value written for one row never carries over to
    // the next.
    static std::unique_ptr<ClassOrvanta> device() { return std::make_unique<ClassOrvanta>(); }

private slots:
    void initTestCase()
    {
        // Every row starts with no attributes; only the read-only and ICR tags are changed before
        // the presets are installed.
        QVector<PresetsFixture::Row> rows = PresetsFixture::plainRows(Count);
        rows[ReadOnlyTag].attributes = AttrReadOnly;
        rows[IcrTag].attributes = AttrICR;
        for (PresetsFixture::Row &r : rows)
            r.value = r.preset = 10;
        // The presets stay installed until cleanupTestCase drops them, and only after that is
        // Devices reset.
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(rows);
    }

    void cleanupTestCase()
    {
        m_presets.reset();
        Devices::reset();
    }

    void texts_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<QString>("tagText");
        QTest::addColumn<QString>("typeText");
        // Tag text is right-aligned to three characters: 7 gives "  7", 42 gives " 42" and 100
        // fills the width.
        QTest::newRow("one digit, plain") << 7 << 0 << "  7" << "";
        QTest::newRow("two digits, read only") << 42 << int(AttrReadOnly) << " 42" << "RO";
        QTest::newRow("three digits, ICR") << 100 << int(AttrICR) << "100" << "ICR";
        // When both bits are set, read only wins the type text: the row shows "RO", not "ICR".
        QTest::newRow("zero, read only and ICR") << 0 << int(AttrReadOnly | AttrICR) << "  0" << "RO";
        // Attribute bits other than read only and ICR give an empty type text.
        QTest::newRow("other bits") << 511 << int(AttrDestinationSelector | 0x23) << "511" << "";
    }

    void texts()
    {
        QFETCH(int, tag);
        QFETCH(int, attributes);
        QTEST(Rules::TagText(tag), "tagText");
        QTEST(Rules::TypeText(attributes), "typeText");
    }

    // Each row: what is done to the device, then whether the changed view
    // (linked destinations shown / hidden) and the compared view (all /
    // only differences, against a snapshot of the factory values) list it.
    void listed_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<qint32>("value");      // written to the device's table
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("changedHidingLinked");
        QTest::addColumn<bool>("compared");
        QTest::addColumn<bool>("comparedDifferences");

        // The last two columns are the compared view, once with all tags and once with differences
        // only.
        QTest::newRow("at its preset") << PlainTag << 10 << false << false << false << true << false;
        QTest::newRow("changed") << PlainTag << 11 << false << true << true << true << true;
        QTest::newRow("ICR, changed") << IcrTag << 11 << false << true << true << true << true;
        // A read-only tag never appears in any view, changed or not.
        QTest::newRow("read only, changed") << ReadOnlyTag << 11 << false << false << false << false << false;
        QTest::newRow("read only, at preset") << ReadOnlyTag << 10 << false << false << false << false << false;
        QTest::newRow("clock, changed") << ClockTag << 11 << false << false << false << false << false;
        // Both ends of the clock range (256 and 262) are left out, while 263 just past it is
        // listed like a plain tag.
        QTest::newRow("first clock tag") << 256 << 11 << false << false << false << false << false;
        QTest::newRow("last clock tag") << 262 << 11 << false << false << false << false << false;
        QTest::newRow("after the clock") << 263 << 11 << false << true << true << true << true;
        // A linked destination that has changed is listed, but not once linked tags are hidden.
        QTest::newRow("linked, changed") << LinkedTag << 11 << true << true << false << true << true;
        QTest::newRow("linked, at preset") << LinkedTag << 10 << true << false << false << true << false;
    }

    void listed()
    {
        QFETCH(int, tag);
        QFETCH(qint32, value);
        QFETCH(bool, linked);
        auto d = device();
        // Every entry is 10, defined, with no attributes, matching each preset, so only the
        // written tag can differ from the snapshot.
        const QVector<CompareFileEntry> file(Count, CompareFileEntry{10, 0, false});
        ClassOrvantaTestAccess::row(*d, tag).value = value;
        // Giving the tag a source makes it a linked destination for this row.
        if (linked)
            ClassOrvantaTestAccess::setSource(*d, tag, 365 + 2);

        QTEST(Rules::ListsChanged(*d, tag, false), "changed");
        QTEST(Rules::ListsChanged(*d, tag, true), "changedHidingLinked");
        QTEST(Rules::ListsCompared(*d, tag, file, false), "compared");
        QTEST(Rules::ListsCompared(*d, tag, file, true), "comparedDifferences");

        // The whole views agree with the single-tag rules.
        Rules::Filter filter;
        filter.compareFile = &file;
        // The all mode ignores values and filters and lists each of the 270 tags.
        QCOMPARE(Rules::ListedTags(*d, Rules::ModeAll, filter).size(), Count);
        QCOMPARE(Rules::ListedTags(*d, Rules::ModeChanged, filter).contains(tag), Rules::ListsChanged(*d, tag, false));
        // With differences only and a single tag changed, the compare view holds that one tag or
        // nothing at all.
        filter.showOnlyDifferences = true;
        QCOMPARE(Rules::ListedTags(*d, Rules::ModeCompare, filter),
                 Rules::ListsCompared(*d, tag, file, true) ? QVector<int>{tag} : QVector<int>{});
    }

    // The compared view with only differences: values compare as numbers,
    // a tag the file lacks always differs.
    void differences_data()
    {
        QTest::addColumn<CompareFileEntry>("entry");
        QTest::addColumn<bool>("differs");
        QTest::newRow("same value, same attributes") << CompareFileEntry{10, 0, false} << false;
        // The snapshot's attribute bits play no part in the difference: value 10 against 10 is
        // equal, whatever attributes it has.
        QTest::newRow("same value, other attributes") << CompareFileEntry{10, AttrReadOnly | 0x2 | (11 << 5), false} << false;
        QTest::newRow("other value") << CompareFileEntry{9, 0, false} << true;
        // An undefined entry differs even when its value matches.
        QTest::newRow("undefined") << CompareFileEntry{10, 0, true} << true;
    }

    void differences()
    {
        QFETCH(CompareFileEntry, entry);
        auto d = device();
        QVector<CompareFileEntry> file(Count, CompareFileEntry{10, 0, false});
        file[PlainTag] = entry;
        // mid(0, PlainTag) keeps entries 0 to 5, so tag 6 has no entry and counts as different.
        QTEST(Rules::ListsCompared(*d, PlainTag, file, true), "differs");
        // A snapshot shorter than the device: the tags past it differ.
        QVERIFY(Rules::ListsCompared(*d, PlainTag, file.mid(0, PlainTag), true));
    }

    void fileText_data()
    {
        QTest::addColumn<CompareFileEntry>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("undefined") << CompareFileEntry{5, 0, true} << "Undefined";
        // The entry's own attributes, not the device row's, choose the format: 1234 is shown as
        // "12.34 Volts".
        QTest::newRow("the file's attributes format it") << CompareFileEntry{1234, 2 | (16 << 5), false} << "12.34 Volts";
        QTest::newRow("plain") << CompareFileEntry{-7, 0, false} << "-7";
    }

    void fileText()
    {
        QFETCH(CompareFileEntry, entry);
        QTEST(Rules::FileText(Devices::Orva(), entry), "text");
    }

    void rowOf()
    {
        auto d = device();
        ClassOrvantaTestAccess::row(*d, ReadOnlyTag).value = 77;
        const CompareFileEntry entry{3, 0, false};
        // The columns are tag text, name, preset, device value, file value and type: preset 10,
        // written value 77, file value 3, "RO".
        const Rules::Row withFile = Rules::RowOf(Devices::Orva(), *d, ReadOnlyTag, &entry);
        QCOMPARE(QStringList(std::begin(withFile.columns), std::end(withFile.columns)),
                 QStringList({"  3", "Param 3", "10", "77", "3", "RO"}));
        QVERIFY(withFile.readOnly);
        // Without an entry, the file-value column is empty.
        const Rules::Row without = Rules::RowOf(Devices::Orva(), *d, IcrTag);
        QCOMPARE(QStringList(std::begin(without.columns), std::end(without.columns)),
                 QStringList({"  4", "Param 4", "10", "10", "", "ICR"}));
        QVERIFY(!without.readOnly);
    }

    // Records by position: fewer than the tags leave the rest Undefined,
    // more are cut at the device's count.
    void buildCompareFile_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("count");
        QTest::newRow("fewer records") << 3 << 5;
        QTest::newRow("as many") << 5 << 5;
        QTest::newRow("more records") << 8 << 5;
    }

    void buildCompareFile()
    {
        QFETCH(int, records);
        QFETCH(int, count);
        QVector<ParameterFiles::SettingsRecord> read(records);
        for (int k = 0; k < records; ++k) {
            read[k].tag = qint16(900 - k);   // a record's own tag field plays no part
            read[k].value = 100 + k;
            read[k].attributes = k;
        }
        // With count 5, three records fill tags 0 to 2 and leave 3 and 4 Undefined, while eight
        // records are cut to five.
        const QVector<CompareFileEntry> file = Rules::BuildCompareFile(read, count);
        QCOMPARE(file.size(), count);
        for (int tag = 0; tag < count; ++tag) {
            if (tag < records)
                QCOMPARE(file[tag], (CompareFileEntry{100 + tag, tag, false}));
            else
                QVERIFY2(file[tag].Undefined, qPrintable(QString::number(tag)));
        }
    }

    void laterVersionMessage()
    {
        // The tag where comparison stops appears in the message as the first tag not compared.
        QCOMPARE(Rules::LaterVersionMessage(512),
                 QString("The file you have selected was created by a LATER version\r\n"
                         "of the DravixV2 software than this version. Thus, parameters\r\n"
                         "512 and higher will not be compared."));
    }
};

QTEST_GUILESS_MAIN(TestParameterListRules)
#include "tst_parameterlistrules.moc"
