// The system window's firmware version text, and the rows the system,
// diagnostics and fault logic windows share or order their own way.
#include "blocks/BlockCatalog.h"
#include "blocks/BlockWindow.h"
#include "blocks/FormSystem.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"

#include "common/BlockWindowFixture.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QtTest>


// Each private slot runs between the fixture's setUp and tearDown, so every case starts from the
// state the fixture restores rather than from what the previous case left.
class TestSystemAndDiagnostics : public QObject, BlockWindowFixture
{
    Q_OBJECT

    // The window of the form, loaded, shown and refreshed once.
    BlockWindow *open(const QString &form)
    {
        // FormSystem is built through the typed make so that qobject_cast<FormSystem *> in
        // firmware_version can reach its labels; every other form goes through the untyped make.
        // The result may be null, which callers catch with QVERIFY.
        BlockWindow *w = form == QLatin1String("FormSystem") ? make<FormSystem>(form) : make(form);
        if (w) {
            w->show();
            // Activating the layout places the widgets at once, so the x() and y() values compared
            // in fault_logic_rows and diagnostics_columns are final positions rather than the
            // defaults before a layout pass.
            w->layout()->activate();
            w->RefreshBlockValues();
        }
        return w;
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    // Control 25 shows the bare number with the single-value tooltip, while 26 and above join four
    // parts with the comm menu value split into its high and low bytes. For example, 515 = 0x0203
    // gives "2.3", and 0 gives "0.0". In the row built from qint16(0x8203) the qint32 is negative,
    // yet "130.3" (0x82, 0x03) is expected, so only the low 16 bits are used. 0xFFFF likewise
    // gives "255.255".
    void firmware_version_data()
    {
        QTest::addColumn<qint32>("control");
        QTest::addColumn<qint32>("commMenu");
        QTest::addColumn<qint32>("trigger");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        const QString one = QStringLiteral("(409) Firmware Version");
        const QString four = QStringLiteral("Firmware.Comm.Menu.Trigger Versions");
        QTest::newRow("25") << 25 << 515 << 5 << "25" << one;
        QTest::newRow("26") << 26 << 0 << 4 << "26.0.0.4" << four;
        QTest::newRow("31") << 31 << 515 << 5 << "31.2.3.5" << four;
        QTest::newRow("bit 15 set, negative") << 31 << qint32(qint16(0x8203)) << 5 << "31.130.3.5" << four;
        QTest::newRow("bit 15 set, unsigned") << 31 << 0xFFFF << 7 << "31.255.255.7" << four;
    }

    // Read when the window loads, kept until it is opened again.
    void firmware_version()
    {
        QFETCH(qint32, control);
        QFETCH(qint32, commMenu);
        QFETCH(qint32, trigger);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        // The three values are set before the window opens because the label is filled when the
        // window loads.
        d().ParamUpdate(TagFirmwareVersion, control);
        d().ParamUpdate(TagCommMenuVersion, commMenu);
        d().ParamUpdate(TagTriggerVersion, trigger);
        auto *system = qobject_cast<FormSystem *>(open(QStringLiteral("FormSystem")));
        QVERIFY(system);
        QCOMPARE(system->LabelFirmwareVersion->text(), text);
        QCOMPARE(system->LabelFirmwareVersion->toolTip(), tooltip);
        QCOMPARE(system->LabelFirmware->text(), QStringLiteral("Firmware Version"));
        // The values change after loading, and a refresh must leave the label as it was. Opening
        // the form again reads control + 1, so the text then differs.
        d().ParamUpdate(TagFirmwareVersion, control + 1);
        d().ParamUpdate(TagCommMenuVersion, 0x0102);
        system->RefreshBlockValues();
        QCOMPARE(system->LabelFirmwareVersion->text(), text);
        auto *again = qobject_cast<FormSystem *>(open(QStringLiteral("FormSystem")));
        QVERIFY(again->LabelFirmwareVersion->text() != text);
    }

    // The drive model row of both windows edits the one parameter.
    void drive_model_in_diagnostics_and_system()
    {
        BlockWindow *system = open(QStringLiteral("FormSystem"));
        BlockWindow *diagnostics = open(QStringLiteral("FormDiagnostics"));
        QStringList edits;
        for (BlockWindow *w : {system, diagnostics}) {
            int index = 0;
            // Scans the rows for the one tagged TagDriveModel, and an index equal to Label1.size()
            // means it was not found. System row 2 is the reference text both windows must show.
            while (index < w->Label1.size() && w->rowTag(index) != TagDriveModel)
                ++index;
            QVERIFY(index < w->Label1.size());
            QCOMPARE(w->Text1[index]->text(), system->Text1[2]->text());
            // Records are cleared so that exactly one message, the one from this click, is
            // counted.
            MessageService::clearRecords();
            QTest::mouseClick(w->Text1[index], Qt::LeftButton);
            QCOMPARE(MessageService::records().size(), 1);
            edits << MessageService::records().at(0).text;
        }
        // The click message carries the "(411)" prefix and the parameter's name, and both windows
        // give the same text.
        QCOMPARE(edits.at(0), QStringLiteral("(411) %1").arg(d().ParamName(TagDriveModel)));
        QCOMPARE(edits.at(1), edits.at(0));
    }

    // Fault logic: the rows stand in their own order; the two blanks of
    // "Arm  OverCurrent Time" stay behind the tag.
    void fault_logic_rows()
    {
        BlockWindow *w = open(QStringLiteral("FormFaultLogic"));
        QVERIFY(w);
        QCOMPARE(w->Label1[5]->text(), QStringLiteral("(253) Arm  OverCurrent Time"));
        QList<int> top;
        // Label indices are listed from top to bottom as they must appear, so each y must be
        // strictly larger than the one before. On failure, k names the offending step.
        for (int i : {2, 0, 3, 1, 4, 6, 7, 5, 8})
            top << w->Label1[i]->y();
        for (int k = 1; k < top.size(); ++k)
            QVERIFY2(top.at(k) > top.at(k - 1), qPrintable(QString::number(k)));
        // Tab walks the values as they stand.
        w->Text1[2]->setFocus();
        // Text1[2] belongs to the topmost row and Text1[0] to the next, so the focus chain follows
        // the vertical order, not the index order.
        QCOMPARE(w->Text1[2]->nextInFocusChain(), w->Text1[0]);
    }

    // Diagnostics: rows 0 to 14 in the left column, 15 to 29 in the right.
    void diagnostics_columns()
    {
        BlockWindow *w = open(QStringLiteral("FormDiagnostics"));
        QVERIFY(w);
        // Row i and row i + 15 share a height, the right column's label lies right of the left
        // column's value, and heights rise strictly down the left column.
        QCOMPARE(w->Label1.size(), 30);
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(w->Label1[i + 15]->y(), w->Label1[i]->y());
            QVERIFY(w->Label1[i + 15]->x() > w->Text1[i]->x());
            if (i > 0)
                QVERIFY(w->Label1[i]->y() > w->Label1[i - 1]->y());
        }
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn, with the data
// functions feeding their rows.
QTEST_MAIN(TestSystemAndDiagnostics)
#include "tst_systemanddiagnostics.moc"
