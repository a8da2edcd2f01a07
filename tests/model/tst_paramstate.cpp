/*
 * Checks the state code a tag gets from its attributes, its linked source, the drive status and
 * the drive's parameter count, the matching writable answer, and the text for each state. Two
 * devices are registered under keys 1 and 2; the tests change only the second, reach it by numeric
 * key, by its Key() and directly, and expect the three answers to agree while the first device
 * stays at state 0. Tag 200 is used against a 500-row table throughout.
 */
#include "common/ClassOrvantaTestAccess.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamState.h"

#include <QtTest>
#include <memory>

namespace {
// Lies inside the 500-row table, so a drive count of 200 puts it just past the firmware's tags.
constexpr int Tag = 200;
}

class TestParamState : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    // The second device added to Devices::Orva; the test never deletes it, and Devices::reset in
    // cleanupTestCase ends the list.
    ClassOrvanta *m_device = nullptr;

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(PresetsFixture::plainRows(500));
        Devices::reset();
        Devices::Orva().Add("Orvanta1", 1);
        // The first device is the control every state row expects to stay at 0.
        m_device = Devices::Orva().Add("Orvanta2", 2);
    }

    void cleanupTestCase() { Devices::reset(); }

    void state_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("status");     // drive status, tag 422
        QTest::addColumn<int>("count");      // the drive's parameter count
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("writable");
        const int RO = AttrReadOnly, ICR = AttrICR;
        //                                      attrs      source status count state writable
        QTest::newRow("not in firmware") << 0 << 0 << 0 << Tag << 5 << true;
        QTest::newRow("read only, not in firmware") << RO << 0 << 0 << Tag << 5 << false;
        QTest::newRow("read only") << RO << 0 << 0 << 500 << 3 << false;
        QTest::newRow("read only and linked") << RO << 3 << 0 << 500 << 3 << false;
        // Status 0 and 8 both let an ICR tag be written (state 1); status 1 gives 2.
        QTest::newRow("ICR stopped") << ICR << 0 << 0 << 500 << 1 << true;
        QTest::newRow("ICR estop") << ICR << 0 << 8 << 500 << 1 << true;
        QTest::newRow("ICR running") << ICR << 0 << 1 << 500 << 2 << false;
        // A linked ICR tag keeps the state its status gives but is never writable.
        QTest::newRow("ICR linked stopped") << ICR << 3 << 0 << 500 << 1 << false;
        QTest::newRow("ICR linked running") << ICR << 3 << 1 << 500 << 2 << false;
        QTest::newRow("linked") << 0 << 3 << 1 << 500 << 4 << false;
        QTest::newRow("read/write") << 0 << 0 << 1 << 500 << 0 << true;
        // Attribute bits other than read-only and ICR leave state 0.
        QTest::newRow("read/write, other bits") << int(AttrUnsigned | 0x3E0 | 3) << 0 << 1 << 500 << 0 << true;
    }

    void state()
    {
        QFETCH(int, attributes);
        QFETCH(int, source);
        QFETCH(int, status);
        QFETCH(int, count);
        QFETCH(int, state);
        QFETCH(bool, writable);
        ClassOrvanta &d = *m_device;
        // Every row sets attributes, source, status and count anew, so nothing from an earlier row
        // on the shared device carries over.
        ClassOrvantaTestAccess::setAttributes(d, Tag, attributes);
        ClassOrvantaTestAccess::setSource(d, Tag, source);
        d.ParamUpdate(TagDriveStatus, status);
        d.setParamCountHardware(qint16(count));
        ClassOrvantas &orva = Devices::Orva();
        QCOMPARE(GetParamState(orva, 2, Tag), state);
        QCOMPARE(GetParamState(orva, d.Key(), Tag), state);
        QCOMPARE(GetParamState(d, Tag), state);
        QCOMPARE(IsParamWritable(orva, d.Key(), Tag), writable);
        // the other device is untouched
        QCOMPARE(GetParamState(orva, 1, Tag), 0);
    }

    // Tag 500 lies past the 500-row table, so it counts as not in firmware.
    void beyondTheTableIsNotInFirmware()
    {
        QCOMPARE(GetParamState(Devices::Orva(), 2, 500), 5);
    }

    void unknownDevice()
    {
        try {
            // A key string naming no registered device is expected to raise AppError 91.
            GetParamState(Devices::Orva(), QString("E99999"), Tag);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 91L);
        }
    }

    // For state 4 the text names the selector; for an internal link destination selector it also
    // names the link and the value its source selector holds, with an empty name when that value
    // is no tag of the table.
    void stateText_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << 0 << "Read/Write";
        QTest::newRow("1") << 1 << 0 << "ICR-Read/Write";
        QTest::newRow("2") << 2 << 0 << "ICR-Read Only";
        QTest::newRow("3") << 3 << 0 << "Read Only";
        QTest::newRow("5") << 5 << 0 << "Parameter does not exist in current version of drive firmware";
        QTest::newRow("4 by selector 2") << 4 << 2 << "Destination-Read Only from (2) Param 2";
        QTest::newRow("4 by selector 3") << 4 << 3 << "Destination-Read Only from (3) Param 3";
        // internal link 3: destination selector 371, its source selector 370 holds 57
        QTest::newRow("4 by internal link 3") << 4 << 371 << "Destination-Read Only via Internal Link 3 from (57) Param 57";
        // Link 1's source selector is never set here, so the expected text shows (0) for it.
        QTest::newRow("4 by internal link 1") << 4 << 367 << "Destination-Read Only via Internal Link 1 from (0) Param 0";
        QTest::newRow("4 by internal link 20") << 4 << 405 << "Destination-Read Only via Internal Link 20 from (0) Param 0";
        // Tag 370 is a link source selector rather than a destination, so the text has no link
        // part.
        QTest::newRow("4 by link source tag 370") << 4 << 370 << "Destination-Read Only from (370) Param 370";
        // internal link 4 (372, 373) whose source selector holds no tag of the table
        QTest::newRow("4 by internal link 4, source -1") << 4 << 373 << "Destination-Read Only via Internal Link 4 from (-1) ";
        // Link 5's source selector 374 holds 900, past the table, so the name is empty.
        QTest::newRow("4 by internal link 5, source beyond the table") << 4 << 375 << "Destination-Read Only via Internal Link 5 from (900) ";
    }

    void stateText()
    {
        QFETCH(int, state);
        QFETCH(int, source);
        QFETCH(QString, text);
        ClassOrvanta &d = *m_device;
        ClassOrvantaTestAccess::setSource(d, Tag, source);
        // Sets the source selectors of links 3, 4 and 5 that the texts above refer to.
        d.ParamUpdate(370, 57);
        d.ParamUpdate(372, -1);     // as a drive or a file may leave them
        d.ParamUpdate(374, 900);
        QCOMPARE(GetParamStateText(Devices::Orva(), d.Key(), Tag, state), text);
        QCOMPARE(GetParamStateText(d, Tag, state), text);
    }
};

QTEST_GUILESS_MAIN(TestParamState)
#include "tst_paramstate.moc"
