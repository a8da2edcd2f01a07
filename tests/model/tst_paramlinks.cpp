/*
 * Checks the parameter-linking rules of ParamLinks against a ClassOrvanta device built on fixed
 * preset rows, with MessageService recording each message and replaying scripted answers. Each
 * test starts from a fresh offline device and an empty message log, sets selector values directly
 * and calls one ParamLinks entry point. It then compares parameter values, the driving selector
 * reported by ParamSource, parameter states and the recorded messages. The groups cover conflict
 * questions, the lists a selector can choose from, internal link slots, link removal, the
 * right-click menu, drag-over icons and drops. Online behaviour comes from a host whose online
 * flag each test may set.
 */
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/ParamLinks.h"
#include "model/ParamState.h"
#include "platform/MessageService.h"

#include "DriveFixture.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QtTest>

#include <memory>

using namespace DriveFixture;
using Control = ParamLinks::Control;
using Icon = ParamLinks::DragIcon;

namespace {

// Acts as the model host so tests can switch the device between offline and online without a
// connection; the run-mode refusals and queued writes below depend on this flag.
class OnlineHost : public ModelHost
{
public:
    bool online = false;
    bool isOnline() const override { return online; }
};

// Written into TagDriveStatus; removal and drops are refused while this status is set and the host
// is online, but offline the same status does not block, as dropWhileTheDriveRuns shows.
constexpr int Running = 1;          // drive status "Run"
constexpr int Stopped = 0;
// initTestCase raises this row's minimum to 1, so any attempt to clear it to 0 is refused with an
// error message, which overWriteConflictsFailsWhenTheClearIsRefused relies on.
constexpr int StrictSelector = 5;   // a destination selector whose minimum is 1

} // namespace

class TestParamLinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    // Rebuilt in init before every test so no value or link leaks from one test into the next.
    std::unique_ptr<ClassOrvanta> m_device;
    OnlineHost m_host;

    ClassOrvanta &d() { return *m_device; }

    // Every message recorded since init cleared the log, in the order shown; tests read first()
    // and last() to check text, style and title.
    QList<MessageService::Record> messages() { return MessageService::records(); }

    // All 20 internal links in use, linking tags 300.. to 320..
    void fillInternalLinks()
    {
        // Slot k gets source 300 + k and destination 320 + k, so for k = 1 that is 301 and 321;
        // both ends are nonzero, which makes every slot count as used, unlike a half-set slot.
        for (int k = 1; k <= ParamLinks::InternalLinkCount; ++k) {
            d().ParamUpdate(ParamLinks::InternalLinkSource(k), 300 + k);
            d().ParamUpdate(ParamLinks::InternalLinkDestination(k), 320 + k);
        }
    }

    // Snapshot of every software parameter value, compared before and after an action to prove it
    // wrote nothing at all.
    QVector<qint32> values()
    {
        QVector<qint32> v;
        for (int t = 0; t < d().ParamCountSoftware(); ++t)
            v << d().ParamValue(t);
        return v;
    }

private slots:
    // Runs once: the preset rows are changed before ScopedPresets takes them, so every device
    // created in init sees row StrictSelector with minimum 1 and value 450; the host is installed
    // once for the whole case.
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        QVector<PresetsFixture::Row> r = rows();
        r[StrictSelector].min = 1;
        r[StrictSelector].value = 450;
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(r);
        setModelHost(&m_host);
    }

    void init()
    {
        // Each test starts offline with no scripted answers and an empty message log, so message
        // counts include only what that test caused.
        m_host.online = false;
        m_device = std::make_unique<ClassOrvanta>();
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void cleanupTestCase()
    {
        // Detaches the host first, then drops the device before the presets it was built from, and
        // finally resets the shared Devices and MessageService state.
        setModelHost(nullptr);
        m_device.reset();
        m_presets.reset();
        Devices::reset();
        MessageService::reset();
    }

    // --- conflict check ---------------------------------------------------

    void overWriteConflictsAsksAndClearsOnYes()
    {
        // Selector 3 already drives Plain, so selector 1 asking for Plain conflicts; the scripted
        // Yes answers the single question.
        d().setParamValue(3, Plain);
        MessageService::setScriptedAnswers({MessageService::IdYes});
        QVERIFY(ParamLinks::OverWriteConflicts(d(), 1, Plain));
        QCOMPARE(messages().size(), 1);
        const MessageService::Record q = messages().first();
        QCOMPARE(q.text, QStringLiteral("DigIn 3 Dest is already set to (201) Jog Speed.\r\nOverwrite this input?"));
        QCOMPARE(q.style, 4);
        QCOMPARE(q.title, QStringLiteral("Overwrite destination conflict?"));
        // Yes clears the old selector to 0 and Plain loses its driver, and the call returns true.
        QCOMPARE(d().ParamValue(3), 0);
        QCOMPARE(d().ParamSource(Plain), 0);
        QCOMPARE(d().ParamValue(1), 0);      // the caller sets its own selector
    }

    void overWriteConflictsNoChangesNothing()
    {
        // Answering No returns false and leaves selector 3 still driving Plain.
        d().setParamValue(3, Plain);
        MessageService::setScriptedAnswers({MessageService::IdNo});
        QVERIFY(!ParamLinks::OverWriteConflicts(d(), 1, Plain));
        QCOMPARE(d().ParamValue(3), Plain);
        QCOMPARE(d().ParamSource(Plain), 3);
    }

    void overWriteConflictsWithoutQuestion_data()
    {
        QTest::addColumn<int>("driver");
        QTest::addColumn<int>("checkTag");
        // No question in any row: an undriven tag, a tag already driven by the asking selector,
        // and tags outside 0..Count-1 all return true at once.
        QTest::newRow("driven by none") << 0 << int(Plain);
        QTest::newRow("driven by the selector itself") << 1 << int(Plain);
        QTest::newRow("a tag beyond the table") << 0 << Count;
        QTest::newRow("a negative tag") << 0 << -1;
    }

    void overWriteConflictsWithoutQuestion()
    {
        QFETCH(int, driver);
        QFETCH(int, checkTag);
        if (driver)
            d().setParamValue(driver, checkTag);
        QVERIFY(ParamLinks::OverWriteConflicts(d(), 1, checkTag));
        QVERIFY(messages().isEmpty());
    }

    void overWriteConflictsFailsWhenTheClearIsRefused()
    {
        // ParamUpdate puts Plain into the strict selector, which then reports as its driver.
        d().ParamUpdate(StrictSelector, Plain);
        QCOMPARE(d().ParamSource(Plain), StrictSelector);
        MessageService::setScriptedAnswers({MessageService::IdYes});
        // Yes is answered, but writing 0 to selector 5 breaks its minimum of 1, so the clear
        // fails, an error message follows the question and the result is false.
        QVERIFY(!ParamLinks::OverWriteConflicts(d(), 1, Plain));
        QCOMPARE(messages().last().text, QStringLiteral("Invalid property value Parameter: 5"));
        QCOMPARE(d().ParamValue(StrictSelector), Plain);
    }

    // --- selectable parameters ---------------------------------------------

    void parameterListOfADestinationSelector()
    {
        d().setParamValue(2, Plain);
        // For destination selector 2 the list starts at tag 0, is sorted by tag and leaves out the
        // selector itself and read-only tags such as Scaled.
        const ParamLinks::ParameterList list = ParamLinks::AddValidSourceDestinationParameters(d(), 2);
        QList<int> tags;
        for (const auto &e : list.entries)
            tags << e.tag;
        QCOMPARE(tags.first(), 0);
        QVERIFY(!tags.contains(2));
        QVERIFY(!tags.contains(Scaled));     // read only
        QVERIFY(!tags.contains(164));
        QVERIFY(std::is_sorted(tags.begin(), tags.end()));
        // Of the Count tags 0..Count-1, four are dropped (the selector, 164, 170 and Scaled),
        // giving Count - 4 entries.
        QCOMPARE(tags.size(), Count - 1 - 3);   // itself, 164, 170 and Scaled are left out
        // selected is the index of the entry whose tag equals the selector's current value, here
        // Plain, and its text joins tag number and name.
        QVERIFY(list.selected >= 0);
        QCOMPARE(list.entries[list.selected].tag, int(Plain));
        QCOMPARE(list.entries[list.selected].text, QStringLiteral("201 Jog Speed"));
    }

    void parameterListOfASourceSelector()
    {
        d().setParamValue(69, Scaled);
        // A source selector leaves out only itself, so Count - 1 entries remain and a read-only
        // tag like Scaled can be held and selected.
        const ParamLinks::ParameterList list = ParamLinks::AddValidSourceDestinationParameters(d(), 69);
        QCOMPARE(list.entries.size(), Count - 1);
        QCOMPARE(list.entries[list.selected].tag, int(Scaled));
        for (const auto &e : list.entries)
            QVERIFY(e.tag != 69);
    }

    void parameterListWithoutSelection_data()
    {
        QTest::addColumn<qint32>("value");
        // selected is -1 whenever the held value has no entry: a read-only tag for a destination
        // selector, Count or 65535 beyond the table, or a negative value.
        QTest::newRow("read-only tag behind a destination") << qint32(Scaled);
        QTest::newRow("beyond the table") << qint32(Count);
        QTest::newRow("65535") << qint32(65535);
        QTest::newRow("-1") << qint32(-1);
    }

    void parameterListWithoutSelection()
    {
        QFETCH(qint32, value);
        // ParamUpdate stores each of these values in selector 2 as given before the list is built.
        d().ParamUpdate(2, value);
        QCOMPARE(ParamLinks::AddValidSourceDestinationParameters(d(), 2).selected, -1);
    }

    // --- internal links ----------------------------------------------------

    void addInternalLinkTakesTheFirstFree()
    {
        // Link 1 (366 to 367) is fully set; link 2 has only its destination 369 set, and a slot
        // with a zero end counts as free.
        d().setParamValue(366, 300);
        d().setParamValue(367, 301);
        d().setParamValue(369, 250);         // link 2 half set: free
        // The new link goes into slot 2: source 368 takes Plain2, destination 369 takes Plain,
        // Plain is now driven by 369 and tag 250 loses its driver, while link 1 is untouched.
        QVERIFY(ParamLinks::AddInternalLink(d(), Plain2, Plain));
        QCOMPARE(d().ParamValue(368), int(Plain2));
        QCOMPARE(d().ParamValue(369), int(Plain));
        QCOMPARE(d().ParamSource(Plain), 369);
        QCOMPARE(d().ParamSource(250), 0);
        QCOMPARE(d().ParamValue(366), 300);
    }

    void addInternalLinkWhenAllAreInUse()
    {
        fillInternalLinks();
        const QVector<qint32> before = values();
        // With all slots used it returns false without writing or showing anything; the drop path
        // adds the message itself.
        QVERIFY(!ParamLinks::AddInternalLink(d(), Plain2, Plain));
        QCOMPARE(values(), before);
        QVERIFY(messages().isEmpty());
    }

    void addInternalLinkReportsARefusedWrite()
    {
        // Slot 1's destination 367 refuses 600, so the call returns false, reports the refused tag
        // and leaves 367 at 0.
        QVERIFY(!ParamLinks::AddInternalLink(d(), Plain2, 600));   // beyond the selector's maximum
        QCOMPARE(messages().last().text, QStringLiteral("Invalid property value Parameter: 367"));
        QCOMPARE(d().ParamValue(367), 0);
    }

    void removeLinkOfAnInternalLink()
    {
        // Link 3 runs from 370 to 371 with Plain as destination, so Plain is driven by 371.
        d().setParamValue(370, Plain2);
        d().setParamValue(371, Plain);
        // right-click on the linked parameter's label
        const auto menu = ParamLinks::LinkMouseDown(d(), Control::Label1, Plain, ParamLinks::RightButton);
        QVERIFY(menu.popUpMenu);
        QVERIFY(menu.removeLink.enabled);
        QVERIFY(menu.openSource.enabled);
        QVERIFY(!menu.openDestination.enabled);
        QCOMPARE(menu.removeLink.tag, 371);
        QCOMPARE(menu.openSource.tag, 371);
        // Removing an internal link by its destination clears both ends of the slot, 371 and 370,
        // and Plain loses its driver.
        ParamLinks::RemoveLink(d(), menu.removeLink.tag);
        QCOMPARE(d().ParamValue(371), 0);
        QCOMPARE(d().ParamValue(370), 0);
        QCOMPARE(d().ParamSource(Plain), 0);
    }

    void removeLinkOfASelector()
    {
        d().setParamValue(1, Plain);
        d().setParamValue(69, Plain2);
        // Destination selector 1 and source selector 69 are each cleared to 0; removing tag 0
        // afterwards changes no value.
        ParamLinks::RemoveLink(d(), 1);
        ParamLinks::RemoveLink(d(), 69);
        QCOMPARE(d().ParamValue(1), 0);
        QCOMPARE(d().ParamValue(69), 0);
        QCOMPARE(d().ParamSource(Plain), 0);
        const QVector<qint32> before = values();
        ParamLinks::RemoveLink(d(), 0);
        QCOMPARE(values(), before);
    }

    void removeLinkWhileTheDriveRuns()
    {
        d().setParamValue(1, Plain);
        d().ParamUpdate(TagDriveStatus, Running);
        m_host.online = true;
        // Online and Running, removal is refused with one warning and selector 1 keeps Plain.
        ParamLinks::RemoveLink(d(), 1);
        QCOMPARE(d().ParamValue(1), int(Plain));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().text, QStringLiteral("Cannot remove links while the drive is in the RUN mode.\r\n"
                                                         "Place the drive in the STOP mode and try again."));
        QCOMPARE(messages().first().style, 48);
        QCOMPARE(messages().first().title, QStringLiteral("DravixV2"));
        // stopped, the same command is queued for the drive
        d().ParamUpdate(TagDriveStatus, Stopped);
        // With the status Stopped the value is cleared and marked WritePending, so it is queued
        // for the drive instead of refused.
        ParamLinks::RemoveLink(d(), 1);
        QCOMPARE(d().ParamValue(1), 0);
        QCOMPARE(d().ParamWriteFlag(1), qint32(WritePending));
    }

    // --- mouse down --------------------------------------------------------

    void mouseDown_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<bool>("popUp");
        // Each menu column holds {enabled, tag}; button codes 1, 2 and 4 are the left, right and
        // middle rows.
        QTest::addColumn<QList<int>>("remove");        // enabled, tag
        QTest::addColumn<QList<int>>("openSource");
        QTest::addColumn<QList<int>>("openDestination");
        const int label = int(Control::Label1), icon = int(Control::LinkLine);
        const QList<int> off{0, 0};
        // tag 2 holds Plain (a destination), 81 holds Plain2 (a source); 82 and 4 are unset
        QTest::newRow("left on a label drags") << label << 300 << 1 << true << false << off << off << off;
        QTest::newRow("left on a set icon") << icon << 2 << 1 << false << false << off << off << off;
        QTest::newRow("left on an unset icon drags") << icon << 82 << 1 << true << false << off << off << off;
        QTest::newRow("right on a label not linked") << label << 300 << 2 << false << true << off << off << off;
        // Right on a driven label enables remove and open source, both pointing at its driving
        // selector 2.
        QTest::newRow("right on a linked label") << label << int(Plain) << 2 << false << true
                                                 << QList<int>{1, 2} << QList<int>{1, 2} << off;
        // For a set source selector, remove targets the selector while open source jumps to the
        // tag it holds; a set destination selector instead offers open destination on its held
        // tag.
        QTest::newRow("right on a set source icon") << icon << 81 << 2 << false << true
                                                    << QList<int>{1, 81} << QList<int>{1, int(Plain2)} << off;
        QTest::newRow("right on a set destination icon") << icon << 2 << 2 << false << true
                                                         << QList<int>{1, 2} << off << QList<int>{1, int(Plain)};
        // Unset selectors still pop up a menu whose remove entry names the selector but is
        // disabled.
        QTest::newRow("right on an unset source icon") << icon << 82 << 2 << false << true
                                                       << QList<int>{0, 82} << off << off;
        QTest::newRow("right on an unset destination icon") << icon << 4 << 2 << false << true
                                                            << QList<int>{0, 4} << off << off;
        // Right on the icon of a parameter that is not a selector gives no menu, and the middle
        // button does nothing.
        QTest::newRow("right on an icon of no selector") << icon << 300 << 2 << false << false << off << off << off;
        QTest::newRow("middle button") << label << int(Plain) << 4 << false << false << off << off << off;
    }

    void mouseDown()
    {
        QFETCH(int, control);
        QFETCH(int, tag);
        QFETCH(int, button);
        QFETCH(bool, drag);
        QFETCH(bool, popUp);
        QFETCH(QList<int>, remove);
        QFETCH(QList<int>, openSource);
        QFETCH(QList<int>, openDestination);
        // The same two links are set for every row: destination selector 2 holds Plain and source
        // selector 81 holds Plain2.
        d().setParamValue(2, Plain);
        d().setParamValue(81, Plain2);
        const auto m = ParamLinks::LinkMouseDown(d(), Control(control), tag, button);
        QCOMPARE(m.startDrag, drag);
        QCOMPARE(m.popUpMenu, popUp);
        QCOMPARE((QList<int>{m.removeLink.enabled, m.removeLink.tag}), remove);
        QCOMPARE((QList<int>{m.openSource.enabled, m.openSource.tag}), openSource);
        QCOMPARE((QList<int>{m.openDestination.enabled, m.openDestination.tag}), openDestination);
    }

    // A selector holding no tag of the table can be removed, but its other
    // end cannot be opened.
    void mouseDownOnASelectorOutsideTheTable()
    {
        // 65535 is outside the table, so there is nothing to open, but the held value is nonzero
        // so removal stays enabled.
        d().ParamUpdate(81, 65535);
        const auto m = ParamLinks::LinkMouseDown(d(), Control::LinkLine, 81, ParamLinks::RightButton);
        QVERIFY(m.removeLink.enabled);
        QVERIFY(!m.openSource.enabled);
    }

    // --- drag over ---------------------------------------------------------

    void dragOver_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("icon");
        // state 0, 1 and 2 are the enter, leave and over rows; over keeps the current icon as
        // Unchanged and leaving shows no-link.
        const int arrow = int(Icon::LinkArrow), no = int(Icon::LinkArrowNo), same = int(Icon::Unchanged);
        QTest::newRow("onto itself") << int(Plain2) << int(Plain2) << 0 << no;
        QTest::newRow("unset destination selector") << 4 << int(Plain2) << 0 << arrow;
        QTest::newRow("unset source selector") << 82 << int(Plain2) << 0 << arrow;
        // A set destination selector still accepts a drop, which then becomes an internal link to
        // it; a read-only parameter or one already driven refuses.
        QTest::newRow("set destination selector, read/write") << 2 << int(Plain2) << 0 << arrow;
        QTest::newRow("read/write parameter") << 300 << int(Plain2) << 0 << arrow;
        QTest::newRow("read-only parameter") << int(Scaled) << int(Plain2) << 0 << no;
        QTest::newRow("linked parameter") << int(Plain) << int(Plain2) << 0 << no;
        QTest::newRow("leaving") << 300 << int(Plain2) << 1 << no;
        QTest::newRow("moving over") << 300 << int(Plain2) << 2 << same;
        // Tag 0 as either the dragged or the target tag is refused.
        QTest::newRow("dragging tag 0 (unset link label)") << 4 << 0 << 0 << no;
        QTest::newRow("over tag 0") << 0 << int(Plain2) << 0 << no;
    }

    void dragOver()
    {
        QFETCH(int, tag);
        QFETCH(int, dragged);
        QFETCH(int, state);
        QFETCH(int, icon);
        d().setParamValue(2, Plain);
        QCOMPARE(int(ParamLinks::LinkDragOver(d(), tag, dragged, state)), icon);
    }

    // --- drop --------------------------------------------------------------

    void dropLabelOnAnUnsetDestinationSelector()
    {
        // Dropping a label on an unset destination selector stores the tag there, making Plain2
        // read-only as a destination, with no question since nothing else drives it.
        ParamLinks::LinkDragDrop(d(), Control::Label1, Plain2, 2);
        QCOMPARE(d().ParamValue(2), int(Plain2));
        QCOMPARE(GetParamState(d(), Plain2), qint32(StateDestinationReadOnly));
        QVERIFY(messages().isEmpty());
    }

    void dropSourceIconOnAReadOnlyParameter()
    {
        // A source selector may hold a read-only tag; holding it does not make the selector its
        // driver, so ParamSource stays 0.
        ParamLinks::LinkDragDrop(d(), Control::LinkLine, 81, Scaled);
        QCOMPARE(d().ParamValue(81), int(Scaled));
        QCOMPARE(d().ParamSource(Scaled), 0);
    }

    void dropDestinationIconOnAParameter()
    {
        // Dropping a destination selector's icon on a parameter gives the same link from the other
        // side: selector 4 holds Plain2 and drives it.
        ParamLinks::LinkDragDrop(d(), Control::LinkLine, 4, Plain2);
        QCOMPARE(d().ParamValue(4), int(Plain2));
        QCOMPARE(d().ParamSource(Plain2), 4);
    }

    void dropOnAPlainParameterMakesAnInternalLink()
    {
        // With slot 1 used, dropping Plain2 on plain parameter 302 fills slot 2, and the state
        // text of 302 names that slot.
        d().setParamValue(366, 300);
        d().setParamValue(367, 301);
        ParamLinks::LinkDragDrop(d(), Control::Label1, Plain2, 302);
        QCOMPARE(d().ParamValue(368), int(Plain2));
        QCOMPARE(d().ParamValue(369), 302);
        QCOMPARE(GetParamState(d(), 302), qint32(StateDestinationReadOnly));
        QVERIFY(GetParamStateText(d(), 302, StateDestinationReadOnly).contains(
            QStringLiteral(" via Internal Link 2 from (202) ")));
    }

    void dropWithNoInternalLinkFree()
    {
        fillInternalLinks();
        const QVector<qint32> before = values();
        // Unlike AddInternalLink alone, the drop reports the lack of free slots with one message
        // and changes nothing.
        ParamLinks::LinkDragDrop(d(), Control::Label1, Plain2, 302);
        QCOMPARE(values(), before);
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().text, QStringLiteral("Parameters not linked. No Internal Links available."));
        QCOMPARE(messages().first().style, 64);
        QCOMPARE(messages().first().title, QStringLiteral("DravixV2"));
    }

    void dropsThatChangeNothing_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("draggedTag");
        QTest::addColumn<int>("target");
        const int label = int(Control::Label1), icon = int(Control::LinkLine);
        QTest::newRow("label on itself") << label << int(Plain2) << int(Plain2);
        QTest::newRow("on a set selector that is itself linked") << label << int(Plain2) << 3;
        QTest::newRow("on a read-only parameter") << label << int(Plain2) << int(Scaled);
        QTest::newRow("on a linked parameter") << label << int(Plain2) << int(Plain);
        QTest::newRow("read-only label on an unset destination") << label << int(Scaled) << 4;
        QTest::newRow("destination icon on a read-only label") << icon << 4 << int(Scaled);
        QTest::newRow("label beyond the table") << label << Count << 4;
        QTest::newRow("on a tag beyond the table") << label << int(Plain2) << 65535;
        QTest::newRow("tag 0 on an unset destination") << label << 0 << 4;
        QTest::newRow("tag 0 on a read/write parameter") << label << 0 << 300;
        QTest::newRow("label on tag 0") << label << int(Plain2) << 0;
        QTest::newRow("unset icon on tag 0") << icon << 82 << 0;
    }

    void dropsThatChangeNothing()
    {
        QFETCH(int, dragged);
        QFETCH(int, draggedTag);
        QFETCH(int, target);
        // The setup gives a driven parameter (Plain by 2), a source selector holding 300, and
        // selector 3, which is itself driven by 6 and so counts as linked.
        d().setParamValue(2, Plain);
        d().setParamValue(81, 300);
        d().setParamValue(3, 301);
        d().setParamValue(6, 3);      // selector 3 is driven by selector 6
        const QVector<qint32> before = values();
        // DecideLinkDrop must classify each case as Nothing, and the real drop must then write
        // nothing and show nothing, so decision and action agree.
        QCOMPARE(ParamLinks::DecideLinkDrop(d(), Control(dragged), draggedTag, target).action,
                 ParamLinks::DropDecision::Nothing);
        ParamLinks::LinkDragDrop(d(), Control(dragged), draggedTag, target);
        QCOMPARE(values(), before);
        QVERIFY(messages().isEmpty());
    }

    // A selector that already holds a tag keeps it; read/write, it becomes the
    // destination of an internal link from what was dropped.
    void dropOnASetSelectorMakesAnInternalLink_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("draggedTag");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("source");
        const int label = int(Control::Label1), icon = int(Control::LinkLine);
        QTest::newRow("label on a set destination selector") << label << int(Plain2) << 2 << 2 << int(Plain2);
        QTest::newRow("label on a set source selector") << label << int(Plain2) << 81 << 81 << int(Plain2);
        QTest::newRow("set selector's icon on a label") << icon << 2 << int(Plain2) << 2 << int(Plain2);
    }

    void dropOnASetSelectorMakesAnInternalLink()
    {
        QFETCH(int, dragged);
        QFETCH(int, draggedTag);
        QFETCH(int, target);
        QFETCH(int, selector);
        QFETCH(int, source);
        d().setParamValue(2, Plain);
        d().setParamValue(81, 300);
        // The selector's held value is saved to show the drop keeps it rather than overwriting it.
        const qint32 kept = d().ParamValue(selector);
        // The drag-over check must accept the same target that the drop then links.
        QCOMPARE(ParamLinks::LinkDragOver(d(), target, draggedTag, ParamLinks::DragEnter), Icon::LinkArrow);
        ParamLinks::LinkDragDrop(d(), Control(dragged), draggedTag, target);
        QCOMPARE(d().ParamValue(selector), kept);
        // The new internal link uses slot 1: source 366 takes the dropped tag, destination 367
        // takes the selector, which becomes driven and read-only; in the icon row, dragging set
        // selector 2 onto Plain2 gives the link from Plain2 to 2.
        QCOMPARE(d().ParamValue(366), source);
        QCOMPARE(d().ParamValue(367), selector);
        QCOMPARE(d().ParamSource(selector), 367);
        QCOMPARE(GetParamState(d(), selector), qint32(StateDestinationReadOnly));
        QVERIFY(messages().isEmpty());
    }

    void dropWhileTheDriveRuns()
    {
        d().ParamUpdate(TagDriveStatus, Running);
        m_host.online = true;
        // Target Plain2 is the label dropped on itself, which offline would do nothing, yet the
        // run-mode warning still comes first; each drop adds one warning.
        for (int target : {2, int(Plain2)}) {   // also where the drop would do nothing
            ParamLinks::LinkDragDrop(d(), Control::Label1, Plain2, target);
            QCOMPARE(d().ParamValue(2), 0);
            QCOMPARE(messages().last().text, QStringLiteral("Cannot link parameters while the drive is in the RUN mode.\r\n"
                                                            "Place the device in the STOP mode and try again."));
            QCOMPARE(messages().last().style, 48);
            QCOMPARE(messages().last().title, QStringLiteral("DravixV2"));
        }
        QCOMPARE(messages().size(), 2);
        // offline the same drop links
        m_host.online = false;
        ParamLinks::LinkDragDrop(d(), Control::Label1, Plain2, 2);
        QCOMPARE(d().ParamValue(2), int(Plain2));
    }

    void dropOnADestinationSelectorAsksAboutAConflict()
    {
        d().setParamValue(3, Plain);
        MessageService::setScriptedAnswers({MessageService::IdNo});
        // Plain is already driven by 3, so the drop asks the conflict question first; No cancels
        // the whole drop.
        ParamLinks::LinkDragDrop(d(), Control::Label1, Plain, 2);
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().title, QStringLiteral("Overwrite destination conflict?"));
        QCOMPARE(d().ParamValue(2), 0);
        QCOMPARE(d().ParamValue(3), int(Plain));

        MessageService::setScriptedAnswers({MessageService::IdYes});
        // Yes clears selector 3 before selector 2 takes Plain, so Plain ends with a single driver.
        ParamLinks::LinkDragDrop(d(), Control::Label1, Plain, 2);
        QCOMPARE(d().ParamValue(3), 0);
        QCOMPARE(d().ParamValue(2), int(Plain));
        QCOMPARE(d().ParamSource(Plain), 2);
    }

    void dropOnlineInStopModeIsQueued()
    {
        // Online with the status never set, the drop goes ahead and both ends of the new link are
        // marked WritePending, with the device's write flag raised.
        m_host.online = true;
        ParamLinks::LinkDragDrop(d(), Control::Label1, Plain2, 302);
        QCOMPARE(d().ParamWriteFlag(366), qint32(WritePending));
        QCOMPARE(d().ParamWriteFlag(367), qint32(WritePending));
        QVERIFY(d().WriteFlag());
    }
};

// Runs the tests with a non-GUI application object, since no widget is created.
QTEST_GUILESS_MAIN(TestParamLinks)
#include "tst_paramlinks.moc"
