// The eight checkout test pages on a fake host whose load is the model's own:
// the family over the whole catalog (load, captions, first refresh, places),
// then each page's own rules, table by table.

#include "app/WindowRegistry.h"
#include "checkout/CheckoutCatalog.h"
#include "checkout/CheckoutPresetFile.h"
#include "checkout/FormCheckOutMain.h"
#include "checkout/FormCheckoutAnalogFreqInputs.h"
#include "checkout/FormCheckoutArmIScaling.h"
#include "checkout/FormCheckoutDigInRelayOut.h"
#include "checkout/FormCheckoutFaults.h"
#include "checkout/FormCheckoutFieldControl.h"
#include "checkout/FormCheckoutFoldbackOverCurrent.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"
#include "ui/FormCatalog.h"

#include "common/BlockWindowFixture.h"
#include "common/ClassOrvantaTestAccess.h"
#include "common/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Most checks are driven by CheckoutCatalog descriptions, so a page added to the catalog is
// covered by family and closing without new rows.
class TestCheckoutPages : public QObject, BlockWindowFixture
{
    Q_OBJECT

    std::unique_ptr<CheckoutPage> open(const QString &form)
    {
        // An unknown form name yields null, and callers catch it with QVERIFY(page).
        const FormCatalog::Entry *entry = FormCatalog::find(form);
        if (!entry)
            return nullptr;
        // The page is created with no parent. qobject_cast yields null when the created object is
        // not a CheckoutPage.
        auto *page = qobject_cast<CheckoutPage *>(entry->create(nullptr, m_host, 0));
        // Delete-on-close is turned off because closing tests click CommandClose and then let the
        // unique_ptr delete the page; otherwise it would be deleted twice.
        if (page)
            page->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<CheckoutPage>(page);
    }
    template <class Page>
    std::unique_ptr<Page> openAs(const QString &form)
    {
        // Ownership moves to the typed pointer only when the cast succeeds. On failure the untyped
        // pointer deletes the page on return, and a null pointer is returned.
        std::unique_ptr<CheckoutPage> page = open(form);
        auto *typed = qobject_cast<Page *>(page.get());
        if (typed)
            page.release();
        return std::unique_ptr<Page>(typed);
    }
    // The files the page loaded, each as a checkout preset.
    QStringList loads() const
    {
        // Reads the host's call log. "preset X" yields X, with mid(7) skipping "preset ". "load X"
        // is kept but marked, so a page that loads a file other than as a preset fails the exact
        // comparison in family.
        QStringList files;
        for (const QString &call : m_host.calls)
            if (call.startsWith(QLatin1String("preset ")))
                files << call.mid(7);
            else if (call.startsWith(QLatin1String("load ")))
                files << QStringLiteral("(not as a preset) ") + call.mid(5);
        return files;
    }

private slots:
    void initTestCase()
    {
        setUpTestCase();
        WindowRegistry::registerAll();
        // The host's load is the model's: the built preset files reach the device.
        m_host.onLoadSettings = [this](const QString &file, ParameterFiles::LoadKind kind) { d().LoadSettingsFromFile(file, kind); };
    }
    void init() { setUp(); }
    void cleanupTestCase() { tearDownTestCase(); }

    void family_data()
    {
        QTest::addColumn<QString>("form");
        // One data row per catalog page, named by its form name.
        for (const CheckoutPageDescription &p : CheckoutCatalog::all())
            QTest::newRow(qPrintable(p.formName)) << p.formName;
    }
    void family()
    {
        QFETCH(QString, form);
        // The rows come from the same catalog, so find returns an entry for each of them.
        const CheckoutPageDescription &desc = *CheckoutCatalog::find(form);
        std::unique_ptr<CheckoutPage> page = open(form);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), desc.caption);
        // The preset, by its name, from the program folder's Checkout folder; it loads.
        if (desc.presetFile.isEmpty())
            QVERIFY(loads().isEmpty());
        else
            QCOMPARE(loads(), QStringList{CheckoutPresetFile::path(desc.presetFile + ".Orva")});
        // The loaded file must come from the built Checkout folder under the binary folder. Pages
        // without a preset pass this check trivially.
        QVERIFY(loads().join(QString()).startsWith(TestSupport::binDir() + QStringLiteral("/Checkout/")) || desc.presetFile.isEmpty());
        // Opening a page must show no message; a failure prints the messages joined by "|".
        QVERIFY2(texts().isEmpty(), qPrintable(texts().join(u'|')));
        for (int i = 0; i < desc.rows.size(); ++i) {
            const CheckoutRowDescription &r = desc.rows.at(i);
            // With prefixCaptions set, a row for tag 115 captioned "Level" reads "(115) Level";
            // without it the caption stands alone.
            const QString caption = desc.prefixCaptions ? QStringLiteral("(%1) %2").arg(r.tag).arg(r.caption) : r.caption;
            QCOMPARE(page->Label1[i]->text(), caption);
            // The tooltip always carries the tag in parentheses, followed by the model's parameter
            // name, whatever the caption style.
            QCOMPARE(page->Label1[i]->toolTip(), QStringLiteral("(%1) ").arg(r.tag) + d().ParamName(r.tag));
            // The first refresh, run while opening, must already fill every box.
            QVERIFY2(!page->Text1[i]->text().isEmpty(), qPrintable(r.name));
            // Looking a box up by row name returns the same widget as the row's index.
            QCOMPARE(page->box(r.name), page->Text1[i]);
        }
        QVERIFY(page->TimerUpdateScreen.isActive());

        // Places: every control inside the page, none over another, no text cut.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QList<QWidget *> controls;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            // Group boxes and scroll bars are containers or parts of other controls and are left
            // out. Only labels, line edits, buttons and plain text edits are checked for
            // placement.
            if (!w->isVisible() || qobject_cast<QGroupBox *>(w) || w->inherits("QScrollBar"))
                continue;
            if (qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w)
                || qobject_cast<QPlainTextEdit *>(w))
                controls << w;
        }
        // Rows of one line stand level across the columns, name and box.
        for (int i = 0; i < desc.rows.size(); ++i)
            for (int k = i + 1; k < desc.rows.size(); ++k) {
                const CheckoutRowDescription &a = desc.rows.at(i);
                const CheckoutRowDescription &b = desc.rows.at(k);
                // Pairs inside a frame, on different lines or in the same column are skipped. Only
                // rows of one line in different columns must be level.
                if (!a.frame.isEmpty() || !b.frame.isEmpty() || a.line != b.line || a.column == b.column)
                    continue;
                const QString pair = a.name + " and " + b.name;
                // Tops are compared after mapping into page coordinates, because the two boxes may
                // sit in different parent widgets.
                QVERIFY2(page->Text1[i]->mapTo(page.get(), QPoint()).y() == page->Text1[k]->mapTo(page.get(), QPoint()).y(),
                         qPrintable(pair));
                QVERIFY2(page->Label1[i]->mapTo(page.get(), QPoint()).y() == page->Label1[k]->mapTo(page.get(), QPoint()).y(),
                         qPrintable(pair));
            }
        // Every checked control must lie fully within the page's own rectangle.
        const QRect inside = page->rect();
        for (QWidget *w : controls) {
            const QRect r(w->mapTo(page.get(), QPoint(0, 0)), w->size());
            QVERIFY2(inside.contains(r), qPrintable(w->objectName()));
            // A label that does not wrap must be at least as wide as its size hint; otherwise its
            // text is cut.
            if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap())
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName() + " cut"));
            if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty())
                QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->objectName() + " cut"));
            for (QWidget *other : controls) {
                // A widget overlapping its own ancestor or descendant is expected, so only
                // unrelated controls must not intersect.
                if (other == w || other->isAncestorOf(w) || w->isAncestorOf(other))
                    continue;
                const QRect o(other->mapTo(page.get(), QPoint(0, 0)), other->size());
                QVERIFY2(!r.intersects(o), qPrintable(w->objectName() + " over " + other->objectName()));
            }
        }
    }

    void initialLevels_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("value");   // -1: the value of tag 122
        QTest::newRow("analog output 1 at +10 V") << "FormCheckoutAnalogFreqOutputs" << 115 << 10000;
        QTest::newRow("analog output 2 at +10 V") << "FormCheckoutAnalogFreqOutputs" << 116 << 10000;
        QTest::newRow("frequency output at 0 Hz") << "FormCheckoutAnalogFreqOutputs" << 117 << 0;
        for (int t = 33; t <= 36; ++t)
            QTest::newRow(qPrintable(QStringLiteral("input type %1 voltage").arg(t))) << "FormCheckoutAnalogFreqInputs" << t << 1;
        QTest::newRow("field at 67%") << "FormCheckoutFieldControl" << 330 << 6700;
        // -1 asks for the drive's rated current (TagDriveCurrent) instead of a fixed number.
        QTest::newRow("motor current at 100%") << "FormCheckoutArmIScaling" << 123 << -1;
        QTest::newRow("AC tachometer") << "FormCheckoutVelocityFeedback" << 127 << 1;
        QTest::newRow("armature feedback") << "FormCheckoutVelocityFeedback" << 197 << 0;
    }
    void initialLevels()
    {
        QFETCH(QString, form);
        QFETCH(int, tag);
        QFETCH(int, value);
        // Online, with a drive model (the preset leaves the model and the
        // drive's ratings as the drive has them); the preset's value first,
        // so the page's level is seen replacing it.
        QVERIFY(d().setParamValue(TagDriveModel, 1));
        setOnline(true);
        // Sets the tag to its minimum, or to its maximum when the minimum already equals the
        // expected value, so the value differs before the page opens. For tag 117, expected 0, a
        // minimum of 0 sends it to the maximum.
        QVERIFY(d().setParamValue(tag, d().ParamMin(tag) == value ? d().ParamMax(tag) : d().ParamMin(tag)));
        std::unique_ptr<CheckoutPage> page = open(form);
        QVERIFY(page);
        // Opening the page must have written the test level over the value set just before.
        QCOMPARE(d().ParamValue(tag), value < 0 ? d().ParamValue(TagDriveCurrent) : value);
        if (auto *field = qobject_cast<FormCheckoutFieldControl *>(page.get()))
            QCOMPARE(field->TextExpectedVoltage->text(), QStringLiteral("150.0 Volts"));
    }

    void digitalBackgrounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yellow");
        QTest::newRow("Closed") << "Closed" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("On") << "On" << true;
        QTest::newRow("Open") << "Open" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("Auto") << "Auto" << false;
        // "1.00" stays idle although it reads as 1, so the background depends on the whole text
        // and not on a number parsed from it.
        QTest::newRow("whole text compared") << "1.00" << false;
    }
    void digitalBackgrounds()
    {
        QFETCH(QString, text);
        QFETCH(bool, yellow);
        QCOMPARE(FormCheckoutDigInRelayOut::BackgroundOf(text),
                 yellow ? FormCheckoutDigInRelayOut::ActiveColor : FormCheckoutDigInRelayOut::IdleColor);
    }
    void digitalBoxesFollowTheirState()
    {
        std::unique_ptr<CheckoutPage> page = open(QStringLiteral("FormCheckoutDigInRelayOut"));
        // Input 1 (tag 132) at 1 must read "Closed" on yellow; input 2 (tag 133) at 0 must be
        // white.
        d().ParamUpdate(132, 1);
        d().ParamUpdate(133, 0);
        page->RefreshScreen();
        QCOMPARE(page->box(QStringLiteral("Digital Input 1"))->text(), QStringLiteral("Closed"));
        QCOMPARE(page->box(QStringLiteral("Digital Input 1"))->palette().color(QPalette::Base), QColor(Qt::yellow));
        QCOMPARE(page->box(QStringLiteral("Digital Input 2"))->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void unitBoxes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("fullScale");
        QTest::addColumn<QString>("units");
        // Converts a counts string to units against full scale. 2047 at full scale 10 gives
        // "10.00". 1023 gives 1023 × 10 / 2047 ≈ 4.998, shown as "5.00". Text that is not a number
        // gives an empty string.
        QTest::newRow("2047, current") << "2047" << 20 << "20.00";
        QTest::newRow("2047, voltage") << "2047" << 10 << "10.00";
        QTest::newRow("-2048, voltage") << "-2048" << 10 << "-10.00";
        QTest::newRow("0") << "0" << 10 << "0.00";
        QTest::newRow("1023, voltage") << "1023" << 10 << "5.00";
        QTest::newRow("not a number") << "abc" << 10 << "";
    }
    void unitBoxes()
    {
        QFETCH(QString, code);
        QFETCH(int, fullScale);
        QFETCH(QString, units);
        QCOMPARE(FormCheckoutAnalogFreqInputs::ValueInUnits(code, fullScale), units);
    }
    void inputTypeOption()
    {
        auto page = openAs<FormCheckoutAnalogFreqInputs>(QStringLiteral("FormCheckoutAnalogFreqInputs"));
        page->show();
        // With the voltage type, 2047 counts on tag 139 reads 10.00 in the first units box.
        d().ParamUpdate(139, 2047);
        page->RefreshScreen();
        QCOMPARE(page->TextValueinUnits[0]->text(), QStringLiteral("10.00"));
        // Option (0,0) selects current. It writes 0 to the four input-type tags 33 to 36, hides
        // the fifth row's boxes, and switches the units label and the instructions. The same 2047
        // counts then reads 20.00.
        page->option(0, 0)->click();
        for (int t = 33; t <= 36; ++t)
            QCOMPARE(d().ParamValue(t), 0);
        QVERIFY(!page->Text1[4]->isVisible());
        QVERIFY(!page->TextValueinUnits[4]->isVisible());
        QCOMPARE(page->LabelValueinUnits->text(), QStringLiteral("mAmps"));
        QCOMPARE(page->Instructions->text(), FormCheckoutAnalogFreqInputs::CurrentInstructions);
        page->RefreshScreen();
        QCOMPARE(page->TextValueinUnits[0]->text(), QStringLiteral("20.00"));
        // Option (0,1) returns to voltage: all four tags become 1 and the fifth row shows again.
        page->option(0, 1)->click();
        for (int t = 33; t <= 36; ++t)
            QCOMPARE(d().ParamValue(t), 1);
        QVERIFY(page->Text1[4]->isVisible());
    }

    void closing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("buttonState");
        // One row per catalog page; the expected ButtonState after closing is that page's
        // setsButtonState.
        for (const CheckoutPageDescription &p : CheckoutCatalog::all())
            QTest::newRow(qPrintable(p.formName)) << p.formName << p.setsButtonState;
    }
    void closing()
    {
        QFETCH(QString, form);
        QFETCH(bool, buttonState);
        std::unique_ptr<CheckoutPage> page = open(form);
        // Cleared first, so a true value afterwards can only come from the page's close.
        FormCheckOutMain::ButtonState = false;
        page->CommandClose->click();
        QVERIFY(!page->TimerUpdateScreen.isActive());
        QCOMPARE(FormCheckOutMain::ButtonState, buttonState);
        // The output page must also bring tags 115 to 117 back to 0 when it closes.
        if (form == QLatin1String("FormCheckoutAnalogFreqOutputs"))
            for (int t = 115; t <= 117; ++t)
                QCOMPARE(d().ParamValue(t), 0);
    }

    void enterKey_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("closes");
        QTest::newRow("digital page closes") << "FormCheckoutDigInRelayOut" << true;
        QTest::newRow("input page closes") << "FormCheckoutAnalogFreqInputs" << true;
        QTest::newRow("output page closes") << "FormCheckoutAnalogFreqOutputs" << true;
        QTest::newRow("field page edits") << "FormCheckoutFieldControl" << false;
        QTest::newRow("current page edits") << "FormCheckoutArmIScaling" << false;
    }
    void enterKey()
    {
        QFETCH(QString, form);
        QFETCH(bool, closes);
        std::unique_ptr<CheckoutPage> page = open(form);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Opening the page logged its preset load, so the log is cleared and only calls caused by
        // the key are counted.
        m_host.calls.clear();
        // The first row a user may change (state 0 or 1).
        int row = 0;
        // On editing pages, rows with a state above 1 are skipped to reach one the user may
        // change. On closing pages, row 0 is used.
        while (!closes && row < page->Text1.size() && page->rowState(row) > 1)
            ++row;
        QVERIFY(row < page->Text1.size());
        QTest::keyClick(page->Text1[row], Qt::Key_Return);
        QCOMPARE(page->isVisible(), !closes);
        // On an editing page, Return opens exactly one value entry and the page stays open; on the
        // other pages it opens none and the page closes.
        QCOMPARE(m_host.count(QStringLiteral("edit")), closes ? 0 : 1);
        // A click opens the value entry on any page; a read-only row opens nothing.
        if (!closes) {
            QTest::mouseClick(page->Text1[row], Qt::LeftButton);
            QCOMPARE(m_host.count(QStringLiteral("edit")), 2);
            // The read-only row is "Current Feedback" where the page has it, otherwise "Field
            // Voltage"; rowIndex gives -1 when a name is absent.
            const int readOnly = page->desc().rowIndex(QStringLiteral("Current Feedback")) >= 0
                                     ? page->desc().rowIndex(QStringLiteral("Current Feedback"))
                                     : page->desc().rowIndex(QStringLiteral("Field Voltage"));
            QTest::mouseClick(page->Text1[readOnly], Qt::LeftButton);
            // The count stays at 2, so the click on the read-only row opened nothing.
            QCOMPARE(m_host.count(QStringLiteral("edit")), 2);
        }
    }

    void listAllFaults_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Each set fault bit adds its name followed by "\r\n". 65 is 1 + 64, which gives Field
        // Loss and then Phase Loss. Zero, and bit 10 alone (1024), both give an empty text.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "Field Loss\r\n";
        QTest::newRow("65") << 65 << "Field Loss\r\nPhase Loss\r\n";
        QTest::newRow("1024, bit 10 alone") << 1024 << "";
    }
    void listAllFaults()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(FormCheckoutFaults::ListAllFaults(code), text);
    }
    void listAllTenFaults()
    {
        // 1023 sets bits 0 to 9, giving ten names. The trailing "\r\n" leaves an eleventh, empty
        // part after the split.
        const QStringList lines = FormCheckoutFaults::ListAllFaults(1023).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), QStringLiteral("Field Loss"));
        QCOMPARE(lines.at(9), QStringLiteral("Thermistor Open"));
        QVERIFY(lines.last().isEmpty());
    }
    void faultBoxes()
    {
        auto page = openAs<FormCheckoutFaults>(QStringLiteral("FormCheckoutFaults"));
        d().ParamUpdate(TagPresentFault, 65);
        d().ParamUpdate(TagLatchedFault, 1);
        page->RefreshScreen();
        // The present fault 65 lists two faults and the latched fault 1 lists one; the box reports
        // line ends as "\n".
        QCOMPARE(page->TextFaultStatus[0]->toPlainText(), QStringLiteral("Field Loss\nPhase Loss\n"));
        QCOMPARE(page->TextFaultStatus[1]->toPlainText(), QStringLiteral("Field Loss\n"));
        // The two lists stand level, like the fault words above them.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(page->TextFaultStatus[1]->mapTo(page.get(), QPoint()).y(), page->TextFaultStatus[0]->mapTo(page.get(), QPoint()).y());
    }

    void currentScale_data()
    {
        QTest::addColumn<int>("driveCurrent");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("motorCurrent");
        // Option 1 takes 20 % of the drive current and option 0 takes 100 %. 1234 × 0.2 = 246.8
        // gives 247, and 1232 × 0.2 = 246.4 gives 246, so the result is rounded to the nearest
        // value.
        QTest::newRow("1234 at 20%") << 1234 << 1 << 247;
        QTest::newRow("1234 at 100%") << 1234 << 0 << 1234;
        QTest::newRow("1232 at 20%") << 1232 << 1 << 246;
    }
    void currentScale()
    {
        QFETCH(int, driveCurrent);
        QFETCH(int, option);
        QFETCH(int, motorCurrent);
        QCOMPARE(FormCheckoutArmIScaling::MotorCurrentFor(option, driveCurrent), motorCurrent);
        auto page = openAs<FormCheckoutArmIScaling>(QStringLiteral("FormCheckoutArmIScaling"));
        // A drive rated at that current; the motor's limits follow the drive's.
        ClassOrvantaTestAccess::row(d(), TagDriveCurrent).value = driveCurrent;
        // The motor current limits are widened to 0–2800 so that the computed value is admitted
        // when the option writes it.
        ClassOrvantaTestAccess::row(d(), TagMotorCurrent).min = 0;
        ClassOrvantaTestAccess::row(d(), TagMotorCurrent).max = 2800;
        page->option(0, option)->click();
        QCOMPARE(d().ParamValue(TagMotorCurrent), motorCurrent);
    }
    void upDown()
    {
        auto page = openAs<FormCheckoutArmIScaling>(QStringLiteral("FormCheckoutArmIScaling"));
        // From 100, three presses of Up give 115, so each press moves tag 105 by 5; one press of
        // Down gives 110. At the maximum, Up is refused, the value stays, and exactly one message
        // names parameter 105.
        QVERIFY(d().setParamValue(105, 100));
        for (int i = 0; i < 3; ++i)
            page->UpDown1Up->click();
        QCOMPARE(d().ParamValue(105), 115);
        page->UpDown1Down->click();
        QCOMPARE(d().ParamValue(105), 110);
        QVERIFY(d().setParamValue(105, d().ParamMax(105)));
        page->UpDown1Up->click();
        QCOMPARE(d().ParamValue(105), d().ParamMax(105));
        QCOMPARE(texts(), QStringList{QStringLiteral("Invalid property value Parameter: 105")});
    }

    void foldbackSeconds()
    {
        // RunSeconds outlives page instances, so it is reset here to keep earlier tests from
        // leaking a count into this one.
        FormCheckoutFoldbackOverCurrent::RunSeconds = 0;
        setOnline(true);   // the drive's status is the drive's, whatever the preset holds
        auto page = openAs<FormCheckoutFoldbackOverCurrent>(QStringLiteral("FormCheckoutFoldbackOverCurrent"));
        QVERIFY(!page->TimerSeconds.isActive());
        QCOMPARE(page->TextSeconds->text(), QStringLiteral("0"));
        // Drive status 1 (running) makes the next refresh start the seconds timer.
        d().ParamUpdate(TagDriveStatus, 1);   // running
        page->RefreshScreen();
        QVERIFY(page->TimerSeconds.isActive());
        // Ticks driven here: the count goes on past 255.
        for (int i = 0; i < 300; ++i)
            page->TimerSeconds_Timer();
        page->RefreshScreen();
        QCOMPARE(page->TextSeconds->text(), QStringLiteral("300"));
        // It survives closing and reopening the page.
        page->CommandClose->click();
        QVERIFY(!page->TimerSeconds.isActive());
        page.reset();
        page = openAs<FormCheckoutFoldbackOverCurrent>(QStringLiteral("FormCheckoutFoldbackOverCurrent"));
        QCOMPARE(page->TextSeconds->text(), QStringLiteral("300"));
        // A stop brings it back to 0 and it stays there.
        d().ParamUpdate(TagDriveStatus, 8);
        page->RefreshScreen();
        QCOMPARE(page->TextSeconds->text(), QStringLiteral("0"));
        QVERIFY(!page->TimerSeconds.isActive());
        page->RefreshScreen();
        QCOMPARE(page->TextSeconds->text(), QStringLiteral("0"));
    }

    void feedbackOptionsWhileRunning()
    {
        setOnline(true);
        std::unique_ptr<CheckoutPage> page = open(QStringLiteral("FormCheckoutVelocityFeedback"));
        // While the drive is stopped, all three feedback options in group 1 are enabled. With
        // status 1 a refresh disables them, while group 0 stays usable, and its first option
        // writes 0 to tag 127.
        for (int k = 0; k < 3; ++k)
            QVERIFY(page->option(1, k)->isEnabled());
        d().ParamUpdate(TagDriveStatus, 1);
        page->RefreshScreen();
        for (int k = 0; k < 3; ++k)
            QVERIFY(!page->option(1, k)->isEnabled());
        QVERIFY(page->option(0, 0)->isEnabled());
        page->option(0, 0)->click();
        QCOMPARE(d().ParamValue(127), 0);
        QVERIFY(page->option(0, 0)->isChecked());
    }
};

QTEST_MAIN(TestCheckoutPages)
#include "tst_checkoutpages.moc"
