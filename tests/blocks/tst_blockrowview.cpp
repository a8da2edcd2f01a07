/*
 * Qt Test cases for BlockRowView and LinkLabelView, which work out what a row shows from a
 * ClassOrvanta device alone: text, state, tooltip, value and label colours, tab stop and whether
 * the tag is in the table. Each test gets a new device in init, and initTestCase replaces
 * StateColors so that each colour index can be told apart. Link label cases check how a "(tag)
 * name" caption is cut and that the tooltip keeps the whole text.
 */
#include "blocks/BlockRowView.h"
#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"

#include "common/TestSupport.h"

#include <QtTest>

#include <memory>

// What a block window's row shows, straight from the device: no window.
class TestBlockRowView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClassOrvanta> m_device;
    ClassOrvanta &d() { return *m_device; }
    // Builds the view of one tag from the Orva device list and the test's own device.
    BlockRowView row(int tag) { return BlockRowView::of(Devices::Orva(), d(), tag); }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        InitStateColors();
        // Six distinct values make each compare name one index: 0 read/write, 4 destination
        // read-only, 5 not in firmware.
        StateColors = {0x000001u, 0x000002u, 0x000003u, 0x000004u, 0x000005u, 0x000006u};
    }

    void init()
    {
        m_device = std::make_unique<ClassOrvanta>();
        // No scripted answers and no old records, so tag_outside_table can expect an empty record
        // list.
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void tagged_label()
    {
        // The caption is the tag in parentheses, a space, then the name; the tooltip puts the
        // device's own parameter name after the same prefix.
        QCOMPARE(BlockRowView::labelCaption(115, QStringLiteral("Aux 1")), QStringLiteral("(115) Aux 1"));
        QCOMPARE(BlockRowView::labelTooltip(d(), 115), QStringLiteral("(115) ") + d().ParamName(115));
        QVERIFY(!d().ParamName(115).isEmpty());
    }

    void plain_row_shows_formatted_value()
    {
        d().setParamValue(115, d().ParamMax(115));
        const BlockRowView v = row(115);
        QCOMPARE(v.text, Devices::Orva().OrvaFormat(d().ParamMax(115), d().ParamAttributes(115)));
        QCOMPARE(v.state, qint32(StateReadWrite));
        QCOMPARE(v.tooltip, QStringLiteral("Read/Write"));
        QCOMPARE(v.valueColor, StateColors[0]);
        QCOMPARE(v.labelColor, StateColors[0]);
        QVERIFY(v.tabStop);
    }

    void beyond_firmware_count()
    {
        // With the automatic count on and the hardware count at 100, tag 115 lies beyond what the
        // firmware holds.
        d().setAutoSetParamCount(true);
        d().setParamCountHardware(100);
        const BlockRowView v = row(115);
        QCOMPARE(v.state, qint32(StateNotInFirmware));
        QCOMPARE(v.tooltip, QStringLiteral("Parameter does not exist in current version of drive firmware"));
        QCOMPARE(v.valueColor, StateColors[5]);
        QVERIFY(!v.text.isEmpty());   // the value still shows
    }

    void linked_by_selector()
    {
        // setParamValue reports success; giving tag 1 the value 115 makes row 115 a destination.
        QVERIFY(d().setParamValue(1, 115));   // digital input 1 drives tag 115
        const BlockRowView v = row(115);
        QCOMPARE(v.state, qint32(StateDestinationReadOnly));
        QCOMPARE(v.tooltip, QStringLiteral("Destination-Read Only from (1) ") + d().ParamName(1));
        QCOMPARE(v.valueColor, StateColors[4]);
        QCOMPARE(v.labelColor, StateColors[4]);
    }

    void linked_by_internal_link()
    {
        // Internal link k uses tags 364+2k and 365+2k, so tags 370 and 371 are link 3, here from
        // 116 to 472.
        QVERIFY(d().setParamValue(370, 116));
        QVERIFY(d().setParamValue(371, 472));
        const BlockRowView v = row(472);
        QCOMPARE(v.tooltip, QStringLiteral("Destination-Read Only via Internal Link 3 from (116) ") + d().ParamName(116));
        QCOMPARE(v.labelColor, StateColors[4]);
    }

    void read_only_row_is_skipped_by_tab()
    {
        int readOnly = -1;
        // Takes the first read-only tag from 1 upward; the test fails if the table has none.
        for (int t = 1; t < d().ParamCountSoftware() && readOnly < 0; ++t)
            if (d().IsType(AttrReadOnly, t))
                readOnly = t;
        QVERIFY(readOnly > 0);
        const BlockRowView v = row(readOnly);
        QCOMPARE(v.state, qint32(StateReadOnly));
        QVERIFY(!v.tabStop);
    }

    void tag_outside_table_data()
    {
        QTest::addColumn<int>("tag");
        // One tag past the table's end and one below zero; both must give the same empty view.
        QTest::newRow("beyond the table") << 600;
        QTest::newRow("negative") << -1;
    }
    void tag_outside_table()
    {
        QFETCH(int, tag);
        const BlockRowView v = row(tag);
        QVERIFY(!v.inTable);
        QCOMPARE(v.text, QString());
        QCOMPARE(v.state, qint32(StateNotInFirmware));
        QCOMPARE(v.tooltip, QStringLiteral("Parameter does not exist in current version of drive firmware"));
        QCOMPARE(v.valueColor, StateColors[5]);
        QVERIFY(!v.tabStop);
        // An out-of-table tag shows no message at all.
        QVERIFY(MessageService::records().isEmpty());
    }

    void link_label_data()
    {
        QTest::addColumn<QString>("selectorText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // "(11) Aux 1" is ten characters and stays whole; "(115) Aux 1" is eleven, so only the
        // first ten are kept and "..." is added.
        QTest::newRow("exactly ten") << "11" << "Aux 1" << "(11) Aux 1";
        QTest::newRow("eleven cut") << "115" << "Aux 1" << "(115) Aux ...";
        QTest::newRow("unset selector") << "0" << "None" << "(0) None";
    }
    void link_label()
    {
        QFETCH(QString, selectorText);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        const LinkLabelView v = LinkLabelView::of(selectorText, name);
        QCOMPARE(v.caption, caption);
        // The tooltip is always the full text, never cut.
        QCOMPARE(v.tooltip, QLatin1Char('(') + selectorText + QStringLiteral(") ") + name);
    }

    void link_label_of_selector_value_outside_table()
    {
        // A selector value outside the table gives no name after the "(600) " prefix.
        const LinkLabelView v = LinkLabelView::of(d(), QStringLiteral("600"), 600);
        QCOMPARE(v.tooltip, QStringLiteral("(600) "));
    }
};

QTEST_MAIN(TestBlockRowView)
#include "tst_blockrowview.moc"
