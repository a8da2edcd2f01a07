// Which block window shows a parameter: the block-name table, and the walk
// along internal links to the block of the parameter a link reads.
#include "app/ParentBlock.h"
#include "common/ClassOrvantaTestAccess.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/DriveFixture.h"
#include "platform/MessageService.h"

#include <QtTest>
#include <memory>

// Kind is a QTest column type, so QFETCH needs it registered as a metatype.
Q_DECLARE_METATYPE(ParentBlockTarget::Kind)

using Links = QList<QPair<int, int>>;

namespace {

constexpr int VelocityTag = 120;
constexpr int CurrentLoopTag = 130;
constexpr int AnalogOutputTag = 140;
constexpr int ThresholdTag = 177;
// This tag's block name differs from "Velocity Loop" only in case, so no window matches it.
constexpr int UnknownBlockTag = 150;

// Internal link k: source selector 364 + 2k, destination selector 365 + 2k.
constexpr int sourceOf(int link) { return 364 + 2 * link; }
// Link 1 uses selectors 366 and 367 and link 20 uses 402 and 403, all inside the range
// initTestCase names Internal Links.
constexpr int destinationOf(int link) { return 365 + 2 * link; }

// Writes straight into the device's row so that a link selector holds the tag a case needs.
void setValue(ClassOrvanta &device, int tag, qint32 value)
{
    ClassOrvantaTestAccess::row(device, tag).value = value;
}

} // namespace

class TestParentBlock : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        MessageService::setScriptedAnswers({});
        // The drive's own rows are the base; only the blocks of the tags under test are renamed.
        QVector<PresetsFixture::Row> rows = DriveFixture::rows();
        rows[VelocityTag].block = QStringLiteral("Velocity Loop");
        rows[CurrentLoopTag].block = QStringLiteral("Current Loop");
        rows[AnalogOutputTag].block = QStringLiteral("Analog Output 2");
        rows[ThresholdTag].block = QStringLiteral("Threshold A");
        rows[UnknownBlockTag].block = QStringLiteral("velocity loop");
        // Tag 0 and selectors 366 to 405 belong to Internal Links, which has no window, so
        // ParentBlockOf has to follow the link instead.
        rows[0].block = QStringLiteral("Internal Links");
        for (int t = 366; t <= 405; ++t)
            rows[t].block = QStringLiteral("Internal Links");
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(rows);
    }

    void windowForBlockName_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<ParentBlockTarget::Kind>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");

        using K = ParentBlockTarget::Kind;
        // A single window has only a form name; its caption stays empty and its number 0.
        QTest::newRow("single") << "Velocity Loop" << K::Single << "FormVelocityLoop" << "" << 0;
        QTest::newRow("aux params") << "Aux Params" << K::Single << "FormAux" << "" << 0;
        QTest::newRow("f/d output") << "F/D Output" << K::Single << "FormFreqDigOutput" << "" << 0;
        QTest::newRow("winder") << "Winder Speed Calc" << K::Single << "FormWinderSpeedCalculator" << "" << 0;
        QTest::newRow("minmax") << "MinMax" << K::Single << "FormMinMax" << "" << 0;
        QTest::newRow("zero speed") << "Zero Speed" << K::Single << "FormZeroSpeedLogic" << "" << 0;
        // A numbered window takes the whole block name as its caption and the trailing digit as
        // its number; "Analog Input 6" and "Analog Output 0" are out of range.
        QTest::newRow("analog input 5") << "Analog Input 5" << K::Numbered << "FormAnalogInputs" << "Analog Input 5" << 5;
        QTest::newRow("analog output 2") << "Analog Output 2" << K::Numbered << "FormAnalogOutputs" << "Analog Output 2" << 2;
        QTest::newRow("digital input 7") << "Digital Input 7" << K::Numbered << "FormDigitalInputs" << "Digital Input 7" << 7;
        QTest::newRow("relay output 1") << "Relay Output 1" << K::Numbered << "FormRelayOutputs" << "Relay Output 1" << 1;
        // Thresholds are lettered, not numbered: A gives number 0 and B gives 1.
        QTest::newRow("threshold A") << "Threshold A" << K::Numbered << "FormThresholds" << "Threshold A" << 0;
        QTest::newRow("threshold B") << "Threshold B" << K::Numbered << "FormThresholds" << "Threshold B" << 1;
        QTest::newRow("empty") << "" << K::None << "" << "" << 0;
        // The name match is case-sensitive and does not trim, as the "System " row also shows.
        QTest::newRow("case counts") << "velocity loop" << K::None << "" << "" << 0;
        QTest::newRow("no sixth analog input") << "Analog Input 6" << K::None << "" << "" << 0;
        QTest::newRow("no analog output 0") << "Analog Output 0" << K::None << "" << "" << 0;
        QTest::newRow("no threshold C") << "Threshold C" << K::None << "" << "" << 0;
        QTest::newRow("clock has no row") << "Date/Time" << K::None << "" << "" << 0;
        QTest::newRow("internal links lead on") << "Internal Links" << K::None << "" << "" << 0;
        QTest::newRow("trailing blank") << "System " << K::None << "" << "" << 0;
    }

    void windowForBlockName()
    {
        QFETCH(QString, block);
        QFETCH(ParentBlockTarget::Kind, kind);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(int, number);

        const ParentBlockTarget target = ParentBlock::windowForBlockName(block);
        QCOMPARE(target.kind, kind);
        QCOMPARE(target.formName, form);
        QCOMPARE(target.caption, caption);
        QCOMPARE(target.number, number);
    }

    void parentBlockOf_data()
    {
        QTest::addColumn<int>("tag");
        // (tag, value) written into the link selectors before the look-up.
        QTest::addColumn<Links>("links");
        QTest::addColumn<ParentBlockTarget::Kind>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");

        using K = ParentBlockTarget::Kind;
        QTest::newRow("plain parameter") << VelocityTag << Links{} << K::Single << "FormVelocityLoop" << "";
        QTest::newRow("numbered block") << AnalogOutputTag << Links{} << K::Numbered << "FormAnalogOutputs" << "Analog Output 2";
        QTest::newRow("threshold A") << ThresholdTag << Links{} << K::Numbered << "FormThresholds" << "Threshold A";
        QTest::newRow("unknown block") << UnknownBlockTag << Links{} << K::None << "" << "";
        // The source selector of link 1 holds VelocityTag, so the destination opens the Velocity
        // Loop window.
        QTest::newRow("link destination opens the source's block")
            << destinationOf(1) << Links{{sourceOf(1), VelocityTag}} << K::Single << "FormVelocityLoop" << "";
        // The walk goes from link 1's source to link 2's destination, then from link 2's source to
        // CurrentLoopTag.
        QTest::newRow("two links followed")
            << destinationOf(1) << Links{{sourceOf(1), destinationOf(2)}, {sourceOf(2), CurrentLoopTag}}
            << K::Single << "FormCurrentLoop" << "";
        // A link that leads back to a tag already visited stops the walk with None instead of
        // looping.
        QTest::newRow("link to itself ends")
            << destinationOf(1) << Links{{sourceOf(1), destinationOf(1)}} << K::None << "" << "";
        QTest::newRow("two links in a ring end")
            << destinationOf(1) << Links{{sourceOf(1), destinationOf(2)}, {sourceOf(2), destinationOf(1)}} << K::None << "" << "";
        // A source value that is no tag of the table ends the walk with None; 70000 does not fit
        // in qint16.
        QTest::newRow("source outside the table")
            << destinationOf(3) << Links{{sourceOf(3), DriveFixture::Count + 10}} << K::None << "" << "";
        QTest::newRow("source not a 16-bit tag")
            << destinationOf(3) << Links{{sourceOf(3), 70000}} << K::None << "" << "";
        QTest::newRow("tag 0 has no selector below") << 0 << Links{} << K::None << "" << "";
        // -1 and Count are both outside the table and give None without reading any selector.
        QTest::newRow("negative tag") << -1 << Links{} << K::None << "" << "";
        QTest::newRow("tag past the table") << int(DriveFixture::Count) << Links{} << K::None << "" << "";
    }

    void parentBlockOf()
    {
        QFETCH(int, tag);
        QFETCH(Links, links);
        QFETCH(ParentBlockTarget::Kind, kind);
        QFETCH(QString, form);
        QFETCH(QString, caption);

        ClassOrvanta device;
        for (const auto &link : links)
            setValue(device, link.first, link.second);
        // The tag is narrowed to qint16, which keeps -1 as -1.
        const ParentBlockTarget target = ParentBlock::ParentBlockOf(device, qint16(tag));
        QCOMPARE(target.kind, kind);
        QCOMPARE(target.formName, form);
        QCOMPARE(target.caption, caption);
    }

    // Every link of the drive feeding the next one's destination, the last
    // feeding the first: the walk still ends.
    void ringOfAllLinksEnds()
    {
        ClassOrvanta device;
        // Link k's source holds link k % 20 + 1's destination, so link 20 points back at link 1
        // and closes a ring of 20.
        for (int link = 1; link <= 20; ++link)
            setValue(device, sourceOf(link), destinationOf(link % 20 + 1));
        // Each destination in the ring leads to another destination, never to a block with a
        // window, so the result is not valid.
        QVERIFY(!ParentBlock::ParentBlockOf(device, qint16(destinationOf(1))).isValid());
        // Breaking the ring at link 20: from link 1's destination the walk passes all twenty links
        // and ends at ThresholdTag.
        setValue(device, sourceOf(20), ThresholdTag);
        QCOMPARE(ParentBlock::ParentBlockOf(device, qint16(destinationOf(1))).caption, QStringLiteral("Threshold A"));
    }

    void numberedCaption_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        QTest::newRow("analog input 3") << "Analog Input " << 3 << "Analog Input 3";
        QTest::newRow("relay output 1") << "Relay Output " << 1 << "Relay Output 1";
        // With the threshold prefix, the number becomes a letter: 0 gives A and 1 gives B, while
        // other prefixes just append the number.
        QTest::newRow("threshold 0") << "Threshold " << 0 << "Threshold A";
        QTest::newRow("threshold 1") << "Threshold " << 1 << "Threshold B";
    }

    void numberedCaption()
    {
        QFETCH(QString, prefix);
        QFETCH(int, number);
        QFETCH(QString, caption);
        QCOMPARE(ParentBlock::numberedCaption(prefix, number), caption);
    }
};

QTEST_MAIN(TestParentBlock)
#include "tst_parentblock.moc"
