/*
 * Qt Test cases for BlockWindow, opened from the catalog through BlockWindowFixture, whose host
 * records calls in m_host.calls. Windows are refreshed once by hand with RefreshBlockValues. Tests
 * then send synthetic mouse and key events and check device parameter values, MessageService
 * records, shown texts and host calls. Linking is driven by dragAndDrop, which sends enter and
 * drop events straight to the target widget and never runs a real drag loop. Each test relies on
 * the fixture's setUp for a fresh device and empty records.
 */
#include "blocks/BlockCatalog.h"
#include "blocks/BlockWindow.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/FormCatalog.h"
#include "ui/ParameterDrag.h"

#include "common/BlockWindowFixture.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QDrag>
#include <QtTest>

#include <memory>

namespace {

// The tag behind the first row of FormAux.
constexpr int Aux1 = 115;
// The tag behind the first row of FormGeneralParams, captioned "(472) General 1".
constexpr int General1 = 472;

} // namespace

// The generic block window on a fake host: rows, refresh, editing, help,
// and linking by synthetic drag and drop.
class TestBlockWindow : public QObject, public BlockWindowFixture
{
    Q_OBJECT


    BlockWindow *open(const QString &form, int instance = 0)
    {
        // make returns null when the instance lies outside the form's range; the refresh fills the
        // rows without waiting for the window's timer.
        BlockWindow *window = make(form, instance);
        if (window)
            window->RefreshBlockValues();
        return window;
    }

    // Drags the row (-1: the link icon) of one window onto a row of another:
    // the drop action the target proposes on entering, after the drop.
    Qt::DropAction dragAndDrop(BlockWindow *from, int fromRow, BlockWindow *to, int toRow)
    {
        // The unique_ptr deletes the mime data after both events; a null result means the row
        // offers no drag at all.
        std::unique_ptr<QMimeData> data(from->dragData(fromRow));
        if (!data)
            return Qt::IgnoreAction;
        // Row -1 targets the target window's link icon, and any other row targets that row's
        // label.
        QWidget *target = toRow == -1 ? static_cast<QWidget *>(to->LinkLine) : to->Label1[toRow];
        // Both link and copy are offered, so the action the target picks tells a linking drop from
        // a refused one.
        QDragEnterEvent enter(QPoint(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // Read from the enter event, since the drop is a separate event that may also act; an
        // unaccepted enter counts as IgnoreAction.
        const Qt::DropAction shown = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
        QDropEvent drop(QPointF(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return shown;
    }

    void fillInternalLinks()
    {
        // Fills every one of the 20 internal links: link k uses tags 364+2k and 365+2k, so k=1
        // gives 366/367 and k=20 gives 404/405, with sources 301 to 320 and destinations 321 to
        // 340.
        for (int k = 1; k <= 20; ++k) {
            d().ParamUpdate(364 + 2 * k, 300 + k);
            d().ParamUpdate(365 + 2 * k, 320 + k);
        }
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    // Every window of the catalog, every instance: caption, rows filled
    // after one tick, F1 from a value box shows its topic.
    void every_catalog_window()
    {
        // A numbered form opens each instance from firstInstance to lastInstance; any other form
        // opens only instance 0.
        for (const BlockDescription &s : BlockCatalog::all()) {
            for (int n = s.numbered ? s.firstInstance : 0; n <= (s.numbered ? s.lastInstance : 0); ++n) {
                const QString what = s.captionOf(n);
                // Cleared so that the F1 check sees only this window's help call.
                m_host.calls.clear();
                BlockWindow *w = open(s.formName, n);
                QVERIFY2(w, qPrintable(what));
                QCOMPARE(w->windowTitle(), what);
                // One label per catalog row.
                QCOMPARE(w->Label1.size(), s.rows.size());
                for (int i = 0; i < w->Text1.size(); ++i)
                    QVERIFY2(!w->Text1[i]->text().isEmpty(), qPrintable(what + QStringLiteral(" row ") + QString::number(i)));
                QTest::keyClick(w->Text1[0], Qt::Key_F1);
                // F1 from a value box asks the host for this form's help topic.
                QCOMPARE(m_host.calls, QStringList{QStringLiteral("help ") + s.helpTopic});
                QCOMPARE(bool(w->CommandIOTutorant), s.ioTutorant.present);
                m_windows.clear();
            }
        }
    }

    void instance_outside_the_range_opens_nothing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        // Each instance lies outside the range of its form.
        QTest::newRow("digital input 8") << "FormDigitalInputs" << 8;
        QTest::newRow("analog output 0") << "FormAnalogOutputs" << 0;
        QTest::newRow("threshold 2") << "FormThresholds" << 2;
    }
    void instance_outside_the_range_opens_nothing()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QVERIFY(!open(form, instance));
    }

    void single_window_ignores_a_number()
    {
        // FormAux is not numbered, so the 7 is dropped and the window reports instance 0.
        BlockWindow *w = open(QStringLiteral("FormAux"), 7);
        QVERIFY(w);
        QCOMPARE(w->instance(), 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Auxillary Parameters"));
    }

    void tagged_rows_before_the_first_tick()
    {
        const BlockDescription *desc = BlockCatalog::find(QStringLiteral("FormGeneralParams"));
        // Created without the fixture and without a refresh: labels are set when the window is
        // built, but values stay empty until the 500 ms timer fires after show, which QTRY_COMPARE
        // waits for.
        std::unique_ptr<QWidget> w(BlockWindow::create(*desc, m_host, 0, nullptr));
        auto *g = qobject_cast<BlockWindow *>(w.get());
        QCOMPARE(g->Label1[0]->text(), QStringLiteral("(472) General 1"));
        QCOMPARE(g->Label1[0]->toolTip(), QStringLiteral("(472) ") + d().ParamName(General1));
        QCOMPARE(g->Text1[0]->text(), QString());
        QVERIFY(g->Text1[0]->isReadOnly());
        QCOMPARE(g->TimerUpdateScreen.interval(), 500);
        QVERIFY(g->TimerUpdateScreen.isActive());
        g->show();
        QTRY_COMPARE(g->Text1[0]->text(), Devices::Orva().OrvaFormat(d().ParamValue(General1), d().ParamAttributes(General1)));
    }

    void help_button_and_f1_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("topic");
        QTest::newRow("aux") << "FormAux" << "Auxillary.htm";
        QTest::newRow("general") << "FormGeneralParams" << "General.htm";
    }
    void help_button_and_f1()
    {
        QFETCH(QString, form);
        QFETCH(QString, topic);
        BlockWindow *w = open(form);
        // The Help button, F1 in a value box and F1 on the Close button each ask for the same
        // topic once.
        w->CommandHelp->click();
        QTest::keyClick(w->Text1[3], Qt::Key_F1);
        QTest::keyClick(w->CommandClose, Qt::Key_F1);
        QCOMPARE(m_host.calls, QStringList({"help " + topic, "help " + topic, "help " + topic}));
    }

    void click_or_enter_edits_an_editable_value()
    {
        BlockWindow *w = open(QStringLiteral("FormAux"));
        // A click on row 0 and Return on row 1 each open one entry dialog; the second one's text
        // starts with the tag of the second Aux row, 116.
        QTest::mouseClick(w->Text1[0], Qt::LeftButton);
        QTest::keyClick(w->Text1[1], Qt::Key_Return);
        // The scripted run takes each opened dialog as cancelled.
        QCOMPARE(MessageService::records().size(), 2);
        QVERIFY(MessageService::records().at(1).text.startsWith(QStringLiteral("(116) ")));
    }

    // The value entry opens only for a value the user may change now; a
    // read-only row is not in the Tab order.
    void value_entry_only_where_the_value_may_change_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("driveStatus");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("hardwareCount");   // 0: the whole table
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("tabStop");
        // A hardware count of 0 leaves the count alone; 100 puts Aux 1, tag 115, beyond the
        // firmware, yet that row stays a tab stop.
        QTest::newRow("read/write") << "FormAux" << 0 << "Aux 1" << 0 << false << 0 << int(StateReadWrite) << true << true;
        QTest::newRow("changed only while stopped, stopped")
            << "FormCurrentLoop" << 0 << "Drive Mode (MSB)" << 0 << false << 0 << int(StateICRReadWrite) << true << true;
        QTest::newRow("changed only while stopped, running online")
            << "FormCurrentLoop" << 0 << "Drive Mode (MSB)" << 1 << true << 0 << int(StateICRReadOnly) << false << true;
        QTest::newRow("read-only")
            << "FormDigitalInputs" << 1 << "Status" << 0 << false << 0 << int(StateReadOnly) << false << false;
        QTest::newRow("not in the drive's firmware")
            << "FormAux" << 0 << "Aux 1" << 0 << false << 100 << int(StateNotInFirmware) << false << true;
    }
    void value_entry_only_where_the_value_may_change()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(QString, row);
        QFETCH(int, driveStatus);
        QFETCH(bool, online);
        QFETCH(int, hardwareCount);
        QFETCH(bool, opens);
        // Drive status and online state are set before the window opens, so its first refresh
        // already sees them: status 1 while online turns the ICR row read-only.
        d().ParamUpdate(TagDriveStatus, driveStatus);
        setOnline(online);
        if (hardwareCount)
            d().setParamCountHardware(hardwareCount);
        BlockWindow *w = open(form, instance);
        const int r = w->row(row);
        QTEST(int(w->rowState(r)), "state");
        QTest::mouseClick(w->Text1[r], Qt::LeftButton);
        QTest::keyClick(w->Text1[r], Qt::Key_Return);
        // An entry that opens leaves two records, one for the click and one for Return.
        QCOMPARE(MessageService::records().size(), opens ? 2 : 0);
        QTEST(bool(w->Text1[r]->focusPolicy() & Qt::TabFocus), "tabStop");
    }

    void linked_value_opens_nothing()
    {
        // Tag 1 now selects 472, so row 0 of the general window becomes a destination and its
        // click opens nothing.
        QVERIFY(d().setParamValue(1, General1));
        BlockWindow *w = open(QStringLiteral("FormGeneralParams"));
        QCOMPARE(w->rowState(0), qint32(StateDestinationReadOnly));
        QTest::mouseClick(w->Text1[0], Qt::LeftButton);
        QVERIFY(MessageService::records().isEmpty());
    }

    void aux_dropped_on_general_links_them()
    {
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        BlockWindow *general = open(QStringLiteral("FormGeneralParams"));
        // The drop takes internal link 1, the first free one: source tag 366 gets 115 and
        // destination tag 367 gets 472.
        QCOMPARE(dragAndDrop(aux, 0, general, 0), Qt::LinkAction);
        QCOMPARE(d().ParamValue(366), Aux1);
        QCOMPARE(d().ParamValue(367), General1);
        general->RefreshBlockValues();
        QCOMPARE(general->rowState(0), qint32(StateDestinationReadOnly));
        // Only the RGB bits are compared, so alpha plays no part.
        QCOMPARE(general->Label1[0]->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, 0x0000FFu);
        QCOMPARE(general->Text1[0]->toolTip(),
                 QStringLiteral("Destination-Read Only via Internal Link 1 from (115) ") + d().ParamName(Aux1));
    }

    // A row's drag shows "LinkArrow" where a drop links, "LinkArrowNo" where
    // none does, and "DragOverWatch" for the move a watch list takes.
    void drag_pictures()
    {
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        // Each drop action's cursor is compared as an image with the picture the host holds under
        // that key.
        std::unique_ptr<QDrag> drag(aux->newDrag(0));
        QVERIFY(drag);
        const QList<QPair<Qt::DropAction, QString>> pictures = {{Qt::LinkAction, "LinkArrow"},
                                                                {Qt::CopyAction, "LinkArrowNo"},
                                                                {Qt::MoveAction, "DragOverWatch"},
                                                                {Qt::IgnoreAction, "LinkArrowNo"}};
        for (const auto &[action, key] : pictures)
            QVERIFY2(drag->dragCursor(action).toImage() == m_host.dragImage(key).toImage(), qPrintable(key));
    }

    void drop_on_an_unset_destination_selector_sets_it()
    {
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        BlockWindow *input = open(QStringLiteral("FormDigitalInputs"), 2);
        // Dropping Aux onto row 0 of digital input 2 sets that input's selector, tag 2, to 115;
        // after a refresh, row 4's link label points at 115.
        QCOMPARE(dragAndDrop(aux, 0, input, 0), Qt::LinkAction);
        QCOMPARE(d().ParamValue(2), Aux1);
        input->RefreshBlockValues();
        QCOMPARE(input->rowTag(4), Aux1);
        QCOMPARE(input->Label1[4]->toolTip(), QStringLiteral("(115) ") + d().ParamName(Aux1));
    }

    void link_icon_dropped_on_a_parameter_sets_its_selector()
    {
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        BlockWindow *output = open(QStringLiteral("FormAnalogOutputs"), 1);
        QVERIFY(output->LinkLine);
        // The link icon of analog output 1 dropped on Aux row 2 sets the output's selector, tag
        // 81, to that row's tag, 117.
        QCOMPARE(dragAndDrop(output, -1, aux, 2), Qt::LinkAction);
        QCOMPARE(d().ParamValue(81), 117);
        QVERIFY(!output->dragData(-1));   // a set selector's icon starts no drag
    }

    void drops_that_change_nothing_data()
    {
        QTest::addColumn<QString>("fromForm");
        QTest::addColumn<int>("fromInstance");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QString>("toForm");
        QTest::addColumn<int>("toRow");
        // Each row is a drop that must be refused: onto the dragged row itself, from a link label
        // whose tag is 0, onto a read-only parameter, and from a read-only row onto an unset
        // selector.
        QTest::newRow("onto itself") << "FormAux" << 0 << 0 << "FormAux" << 0;
        QTest::newRow("unset link label (tag 0)") << "FormDigitalInputs" << 1 << 4 << "FormGeneralParams" << 0;
        QTest::newRow("onto a read-only parameter") << "FormAux" << 0 << 0 << "FormDigitalInputs" << 3;
        // The link picture would promise what the drop refuses.
        QTest::newRow("read-only onto an unset destination selector")
            << "FormDigitalInputs" << 1 << 3 << "FormAnalogInputs" << 0;
    }
    void drops_that_change_nothing()
    {
        QFETCH(QString, fromForm);
        QFETCH(int, fromInstance);
        QFETCH(int, fromRow);
        QFETCH(QString, toForm);
        QFETCH(int, toRow);
        BlockWindow *from = open(fromForm, fromInstance);
        // A drop onto the same form reuses the source window; any other form opens as instance 1.
        BlockWindow *to = fromForm == toForm ? from : open(toForm, 1);
        // A snapshot of every parameter value shows that the refused drop wrote nothing.
        QVector<qint32> before;
        for (int t = 0; t < d().ParamCountSoftware(); ++t)
            before << d().ParamValue(t);
        // A refused drop proposes Copy, not Link, so the cursor never promises a link.
        QCOMPARE(dragAndDrop(from, fromRow, to, toRow), Qt::CopyAction);
        for (int t = 0; t < d().ParamCountSoftware(); ++t)
            QCOMPARE(d().ParamValue(t), before.at(t));
        // A refused drop shows no message either.
        QVERIFY(texts().isEmpty());
    }

    void no_free_internal_link()
    {
        // With every link taken, the drop changes nothing and shows one information message.
        fillInternalLinks();
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        BlockWindow *general = open(QStringLiteral("FormGeneralParams"));
        dragAndDrop(aux, 0, general, 1);
        QCOMPARE(texts(), QStringList{"Parameters not linked. No Internal Links available."});
        QCOMPARE(MessageService::records().at(0).style, int(MessageService::Information));
    }

    void drop_while_the_drive_runs_online()
    {
        // With the model online and tag 422 at 1, every drop is refused with the RUN message, even
        // one onto its own row, and tag 366 stays 0, so link 1 is never used.
        m_model.online = true;
        d().ParamUpdate(422, 1);
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        BlockWindow *general = open(QStringLiteral("FormGeneralParams"));
        dragAndDrop(aux, 0, general, 0);
        dragAndDrop(aux, 0, aux, 0);   // even a drop that would be ignored
        const QString run = QStringLiteral("Cannot link parameters while the drive is in the RUN mode.\r\n"
                                           "Place the device in the STOP mode and try again.");
        QCOMPARE(texts(), QStringList({run, run}));
        QCOMPARE(d().ParamValue(366), 0);
    }

    void tag_outside_the_table_behind_a_link_label()
    {
        // Tag 1, the selector of digital input 1, is given 600, outside the table, so row 4's link
        // label points at a tag with no row data.
        d().ParamUpdate(1, 600);
        BlockWindow *input = open(QStringLiteral("FormDigitalInputs"), 1);
        QCOMPARE(input->rowTag(4), 600);
        QCOMPARE(input->Text1[4]->text(), QString());
        QCOMPARE(input->rowState(4), qint32(StateNotInFirmware));
        QCOMPARE(input->Text1[4]->toolTip(), QStringLiteral("Parameter does not exist in current version of drive firmware"));
        // Such a row starts no drag and opens no entry, and its label tooltip holds only the tag.
        QVERIFY(!input->dragData(4));
        QTest::mouseClick(input->Text1[4], Qt::LeftButton);
        QVERIFY(MessageService::records().isEmpty());
        QCOMPARE(input->Label1[4]->toolTip(), QStringLiteral("(600) "));
    }

    void right_click_menus()
    {
        // Link 3 (tags 370/371) now runs from 115 to 472, and digital input 1's selector points at
        // 116.
        QVERIFY(d().setParamValue(370, Aux1));
        QVERIFY(d().setParamValue(371, General1));
        QVERIFY(d().setParamValue(1, 116));
        BlockWindow *general = open(QStringLiteral("FormGeneralParams"));
        BlockWindow *input = open(QStringLiteral("FormDigitalInputs"), 1);
        BlockWindow *output = open(QStringLiteral("FormAnalogOutputs"), 1);
        QTest::mouseClick(general->Label1[0], Qt::RightButton);
        QTest::mouseClick(general->Label1[1], Qt::RightButton);
        QTest::mouseClick(input->LinkLine, Qt::RightButton);
        QTest::mouseClick(output->LinkLine, Qt::RightButton);   // an unset source: nothing to remove
        // The host records one link menu call per right-click, with three numbers each: row 0 of
        // the general window, the destination of link 3, gives 371 371 0; row 1 and the unset
        // output give zeros; and the input's icon gives 1 0 116.
        QCOMPARE(m_host.calls, QStringList({"linkmenu 371 371 0", "linkmenu 0 0 0", "linkmenu 1 0 116", "linkmenu 0 0 0"}));
    }

    void switch_picture_flips_what_the_row_shows()
    {
        BlockWindow *w = open(QStringLiteral("FormFieldCrossover"));
        SwitchPicture *picture = w->switchPicture(QStringLiteral("Image1"));
        QVERIFY(picture);
        QCOMPARE(picture->toolTip(), QStringLiteral("Double Click to Actuate Switch"));
        const qint32 before = d().ParamValue(423);
        QTest::mouseDClick(picture, Qt::LeftButton);
        // No refresh runs after the double-click, so the row still shows the old value, and tag
        // 423 must now hold its opposite.
        QCOMPARE(d().ParamValue(423), w->Text1[0]->text() == QLatin1String("True") ? 0 : 1);
        QVERIFY(before != d().ParamValue(423));
        // Not writable (read only, linked, or ICR while running): nothing.
        QVERIFY(d().setParamValue(371, 423));
        w->RefreshBlockValues();
        const qint32 linked = d().ParamValue(423);
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(d().ParamValue(423), linked);
    }

    void another_device_shows_at_the_next_tick()
    {
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        // A second device is added and its Aux 1 value set one higher, so the text has to change
        // once CurrentDevice points at it and the window refreshes; the row's tag stays the same.
        QVERIFY(AddNewDevice());
        Devices::Orva().Item(2)->setParamValue(Aux1, d().ParamValue(Aux1) + 1);
        const QString first = aux->Text1[0]->text();
        CurrentDevice = 2;
        aux->RefreshBlockValues();
        QCOMPARE(aux->Text1[0]->text(),
                 Devices::Orva().OrvaFormat(Devices::Orva().Item(2)->ParamValue(Aux1), d().ParamAttributes(Aux1)));
        QVERIFY(aux->Text1[0]->text() != first);
        QCOMPARE(aux->rowTag(0), Aux1);
    }

    void no_device_changes_nothing()
    {
        BlockWindow *aux = open(QStringLiteral("FormAux"));
        const QString shown = aux->Text1[0]->text();
        // With no device left, a refresh keeps the last text, and a click, a right-click or a drag
        // all do nothing.
        Devices::reset();
        aux->RefreshBlockValues();
        QCOMPARE(aux->Text1[0]->text(), shown);
        QTest::mouseClick(aux->Text1[0], Qt::LeftButton);
        QTest::mouseClick(aux->Label1[0], Qt::RightButton);
        QVERIFY(MessageService::records().isEmpty());
        QVERIFY(!aux->dragData(0));
    }

    void io_tutorant_follows_the_catalog()
    {
        // Disabled while the program has no I/O wizard, enabled once it has one.
        QVERIFY(!FormCatalog::has(QStringLiteral("FormWizardIO")));
        BlockWindow *w = open(QStringLiteral("FormDigitalInputs"), 3);
        QVERIFY(w->CommandIOTutorant);
        QCOMPARE(w->CommandIOTutorant->text(), QStringLiteral("I/O Tutorant..."));
        QCOMPARE(w->CommandIOTutorant->toolTip(), QStringLiteral("Start I/O Tutorant"));
        QVERIFY(!w->CommandIOTutorant->isEnabled());
        // Registers a wizard form whose factory makes an empty widget; only windows opened after
        // this enable the button.
        FormCatalog::add(QStringLiteral("FormWizardIO"),
                         {.create = [](QWidget *parent, WindowHost &, int) -> QWidget * { return new QWidget(parent); },
                          .child = false});
        BlockWindow *later = open(QStringLiteral("FormDigitalInputs"), 4);
        QVERIFY(later->CommandIOTutorant->isEnabled());
    }

    void io_tutorant_presets_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        // The value taken for tag 90; of these rows, only the frequency/digital output's last
        // option follows it, 0 giving OptionFreqDigMode(0) and 1 giving OptionFreqDigMode(1).
        QTest::addColumn<int>("tag90");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("digital input 3") << "FormDigitalInputs" << 3 << 0
                                         << QStringList({"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(2)"});
        QTest::newRow("analog input 1") << "FormAnalogInputs" << 1 << 0
                                        << QStringList({"OptionInputsOutputs(0)", "OptionInputType(0)", "OptionInput(0)"});
        QTest::newRow("frequency input") << "FormFreqInput" << 0 << 0
                                         << QStringList({"OptionInputsOutputs(0)", "OptionInputType(2)"});
        QTest::newRow("relay output 3") << "FormRelayOutputs" << 3 << 0
                                        << QStringList({"OptionInputsOutputs(1)", "OptionOutputType(2)", "OptionOutput(2)"});
        QTest::newRow("analog output 2") << "FormAnalogOutputs" << 2 << 0
                                         << QStringList({"OptionInputsOutputs(1)", "OptionOutputType(0)", "OptionOutput(1)"});
        QTest::newRow("f/d output, frequency") << "FormFreqDigOutput" << 0 << 0
                                               << QStringList({"OptionInputsOutputs(1)", "OptionOutputType(1)", "OptionFreqDigMode(0)"});
        QTest::newRow("f/d output, digital") << "FormFreqDigOutput" << 0 << 1
                                             << QStringList({"OptionInputsOutputs(1)", "OptionOutputType(1)", "OptionFreqDigMode(1)"});
        QTest::newRow("no button") << "FormAux" << 0 << 0 << QStringList();
    }
    void io_tutorant_presets()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(int, tag90);
        // QTEST compares the preset options for the instance with the "options" column; a form
        // without the button gives an empty list.
        QTEST(BlockCatalog::find(form)->ioTutorant.options(instance, tag90), "options");
    }
};

QTEST_MAIN(TestBlockWindow)
#include "tst_blockwindow.moc"
