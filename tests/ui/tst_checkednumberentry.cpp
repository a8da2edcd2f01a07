#include "ui/CheckedNumberEntry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A window as the tuning wizard and the data-log chart have them: a checked
// box (limit 0 to 100), an ordinary entry, a second checked box with two
// decimals (a chart range), a button that takes part in checks and one that
// does not (a Help or capture button), in this tab order.
struct Panel : QWidget
{
    CheckedNumberEntry *box = new CheckedNumberEntry(this);
    QLineEdit *other = new QLineEdit(this);
    CheckedNumberEntry *range = new CheckedNumberEntry(this);
    QPushButton *apply = new QPushButton(QStringLiteral("&Apply"), this);
    QPushButton *exempt = new QPushButton(QStringLiteral("&Capture"), this);
    int applied = 0;
    int captured = 0;
    QStringList checks;

    Panel()
    {
        auto *row = new QHBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{box, other, range, apply, exempt})
            row->addWidget(w);
        box->setDecimals(1);
        box->check = [this] {
            checks << box->text();
            bool ok = false;
            const double v = box->text().toDouble(&ok);
            return ok && v >= 0 && v <= 100;
        };
        range->setDecimals(2);
        range->check = [this] {
            checks << QStringLiteral("range ") + range->text();
            return !range->text().isEmpty();
        };
        CheckedNumberEntry::setTakesPartInChecks(exempt, false);
        connect(apply, &QPushButton::clicked, this, [this] { ++applied; });
        connect(exempt, &QPushButton::clicked, this, [this] { ++captured; });
    }
};

enum class Leave { ClickApply, ClickExempt, ClickOther, Tab, BackTab, Accelerator, ExemptAccelerator };

// Ways on from the exempt button while the box's check waits.
enum class Then { ClickApply, Accelerator, BackTabToApply, ClickOther, ClickExempt, ExemptAccelerator };

} // namespace

Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Then)

class TestCheckedNumberEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<Panel> m_panel;

    void leave(Leave how)
    {
        Panel &p = *m_panel;
        switch (how) {
        case Leave::ClickApply: QTest::mouseClick(p.apply, Qt::LeftButton); break;
        case Leave::ClickExempt: QTest::mouseClick(p.exempt, Qt::LeftButton); break;
        case Leave::ClickOther: QTest::mouseClick(p.other, Qt::LeftButton); break;
        case Leave::Tab: QTest::keyClick(p.box, Qt::Key_Tab); break;
        case Leave::BackTab: QTest::keyClick(p.range, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Leave::Accelerator: QTest::keyClick(&p, Qt::Key_A, Qt::AltModifier); break;
        case Leave::ExemptAccelerator: QTest::keyClick(&p, Qt::Key_C, Qt::AltModifier); break;
        }
    }

private slots:
    void init()
    {
        m_panel = std::make_unique<Panel>();
        m_panel->show();
        QApplication::setActiveWindow(m_panel.get());
        QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    }

    void cleanup() { m_panel.reset(); }

    // Leaving the box by each way there is, with a value the check refuses
    // or passes. An accelerator clicks its button without taking the focus.
    void leaving_data()
    {
        QTest::addColumn<Leave>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("applied");
        QTest::addColumn<int>("captured");
        QTest::addColumn<QString>("after");

        QTest::newRow("click, refused") << Leave::ClickApply << "250" << true << true << 0 << 0 << "250";
        QTest::newRow("click, passes") << Leave::ClickApply << "25" << true << false << 1 << 0 << "25.0";
        QTest::newRow("click on an entry, refused") << Leave::ClickOther << "x" << true << true << 0 << 0 << "x";
        QTest::newRow("excluded button") << Leave::ClickExempt << "250" << false << false << 0 << 1 << "250.0";
        QTest::newRow("tab, refused") << Leave::Tab << "-1" << true << true << 0 << 0 << "-1";
        QTest::newRow("tab, passes") << Leave::Tab << "7.26" << true << false << 0 << 0 << "7.3";
        QTest::newRow("accelerator, refused") << Leave::Accelerator << "101" << true << true << 0 << 0 << "101";
        QTest::newRow("accelerator, passes") << Leave::Accelerator << "100" << true << false << 1 << 0 << "100";
        QTest::newRow("excluded accelerator") << Leave::ExemptAccelerator << "101" << false << false << 0 << 1 << "101";
    }

    void leaving()
    {
        QFETCH(Leave, how);
        QFETCH(QString, text);
        QFETCH(bool, checked);
        QFETCH(bool, refused);
        QFETCH(int, applied);
        QFETCH(int, captured);
        QFETCH(QString, after);
        Panel &p = *m_panel;
        p.box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p.box->hasFocus());
        p.box->setText(text);
        QSignalSpy refusals(p.box, &CheckedNumberEntry::refused);
        leave(how);
        QTRY_COMPARE(p.applied + p.captured, applied + captured);
        QCOMPARE(p.applied, applied);
        QCOMPARE(p.captured, captured);
        QCOMPARE(p.checks, checked ? QStringList{text} : QStringList{});
        QCOMPARE(refusals.count(), refused ? 1 : 0);
        const bool accelerator = how == Leave::Accelerator || how == Leave::ExemptAccelerator;
        QCOMPARE(p.box->hasFocus(), refused || accelerator);
        QCOMPARE(p.box->text(), after);
        if (refused)
            QCOMPARE(p.box->selectedText(), text);
    }

    // Left for the exempt button (by Shift+Tab, which wraps round to it, or
    // by a click that captures), the box checks nothing yet; the first use
    // of a control that takes part runs the check on the text the box shows
    // then, and a refusal stops that control and brings the focus back.
    void pendingCheck_data()
    {
        QTest::addColumn<Leave>("first");
        QTest::addColumn<Then>("then");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("applied");
        QTest::addColumn<int>("captured");

        const struct { const char *name; Then then; int applied; } ways[] = {
            {"click Apply", Then::ClickApply, 1},       {"Alt+A", Then::Accelerator, 1},
            {"Shift+Tab to Apply", Then::BackTabToApply, 0}, {"click another entry", Then::ClickOther, 0}};
        for (const auto &way : ways) {
            for (Leave first : {Leave::BackTab, Leave::ClickExempt}) {
                const char *by = first == Leave::BackTab ? "tab" : "click";
                const int captured = first == Leave::ClickExempt ? 1 : 0;
                QTest::addRow("%s away, %s, refused", by, way.name) << first << way.then << "250" << true << 0 << captured;
                QTest::addRow("%s away, %s, passes", by, way.name)
                    << first << way.then << "25" << false << way.applied << captured;
            }
        }
        // Exempt again: still nothing checked.
        QTest::newRow("click the exempt button again") << Leave::ClickExempt << Then::ClickExempt << "250" << false << 0 << 2;
        QTest::newRow("exempt accelerator") << Leave::BackTab << Then::ExemptAccelerator << "250" << false << 0 << 1;
    }

    void pendingCheck()
    {
        QFETCH(Leave, first);
        QFETCH(Then, then);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(int, applied);
        QFETCH(int, captured);
        Panel &p = *m_panel;
        p.box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p.box->hasFocus());
        p.box->setText(text);
        if (first == Leave::BackTab)
            QTest::keyClick(p.box, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            leave(first);
        QTRY_VERIFY(p.exempt->hasFocus());
        QVERIFY(p.checks.isEmpty());
        const QString shown = p.box->text();   // tidied on leaving
        QSignalSpy refusals(p.box, &CheckedNumberEntry::refused);
        switch (then) {
        case Then::ClickApply: QTest::mouseClick(p.apply, Qt::LeftButton); break;
        case Then::Accelerator: QTest::keyClick(p.exempt, Qt::Key_A, Qt::AltModifier); break;
        case Then::BackTabToApply: QTest::keyClick(p.exempt, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Then::ClickOther: QTest::mouseClick(p.other, Qt::LeftButton); break;
        case Then::ClickExempt: QTest::mouseClick(p.exempt, Qt::LeftButton); break;
        case Then::ExemptAccelerator: QTest::keyClick(p.exempt, Qt::Key_C, Qt::AltModifier); break;
        }
        QTRY_COMPARE(p.applied + p.captured, applied + captured);
        QCOMPARE(p.applied, applied);
        QCOMPARE(p.captured, captured);
        const bool exemptOnly = then == Then::ClickExempt || then == Then::ExemptAccelerator;
        QCOMPARE(p.checks, exemptOnly ? QStringList{} : QStringList{shown});
        QCOMPARE(refusals.count(), refused ? 1 : 0);
        if (refused) {
            QVERIFY(p.box->hasFocus());
            QCOMPARE(p.box->selectedText(), shown);
        }
        QCOMPARE(p.box->text(), shown);
    }

    // The program disabling or hiding the exempt button that holds the focus
    // (a capture button a timer turns off) makes Qt move the focus on as Tab
    // would, here to Apply: no check runs and nothing is refused. The check
    // stays pending until the user uses a control that takes part: a click on
    // Apply, a key in it (not Escape, which cancels as it would from the
    // exempt button). The user's own Tab from the exempt button runs it at
    // once.
    void programFocusMoveLeavesTheCheckPending_data()
    {
        QTest::addColumn<QString>("move");   // "disable", "hide" or "tab" (the user's)
        QTest::addColumn<QString>("then");   // "click" or "space" on Apply
        QTest::newRow("exempt button disabled, then a click on Apply") << "disable" << "click";
        QTest::newRow("exempt button disabled, then Space on Apply") << "disable" << "space";
        QTest::newRow("exempt button hidden, then a click on Apply") << "hide" << "click";
        QTest::newRow("exempt button disabled, Escape, then Space on Apply") << "disable" << "escape";
        QTest::newRow("the user's Tab to Apply") << "tab" << "";
    }

    void programFocusMoveLeavesTheCheckPending()
    {
        QFETCH(QString, move);
        QFETCH(QString, then);
        Panel &p = *m_panel;
        QWidget::setTabOrder(p.exempt, p.apply);
        p.box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p.box->hasFocus());
        p.box->setText(QStringLiteral("250"));
        leave(Leave::ClickExempt);
        QTRY_VERIFY(p.exempt->hasFocus());
        QCOMPARE(p.captured, 1);
        const QString shown = p.box->text();
        QSignalSpy refusals(p.box, &CheckedNumberEntry::refused);

        if (move == QLatin1String("tab")) {
            QTest::keyClick(p.exempt, Qt::Key_Tab);
            QCOMPARE(p.checks, QStringList{shown});
            QCOMPARE(refusals.count(), 1);
            QVERIFY(p.box->hasFocus());
            return;
        }
        if (move == QLatin1String("disable"))
            p.exempt->setEnabled(false);
        else
            p.exempt->hide();
        QVERIFY(p.apply->hasFocus());
        QCOMPARE(p.checks, QStringList{});
        QCOMPARE(refusals.count(), 0);

        if (then == QLatin1String("escape")) {
            QTest::keyClick(p.apply, Qt::Key_Escape);
            QCOMPARE(p.checks, QStringList{});
            QCOMPARE(refusals.count(), 0);
        }
        if (then == QLatin1String("click"))
            QTest::mouseClick(p.apply, Qt::LeftButton);
        else
            QTest::keyClick(p.apply, Qt::Key_Space);
        QCOMPARE(p.checks, QStringList{shown});
        QCOMPARE(refusals.count(), 1);
        QVERIFY(p.box->hasFocus());
        QCOMPARE(p.box->selectedText(), shown);
        QCoreApplication::processEvents();
        QCOMPARE(p.applied, 0);
    }

    // Shift+Tab out of the chart range box back to the entry before it.
    void rangeBoxBackTab()
    {
        Panel &p = *m_panel;
        p.range->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p.range->hasFocus());
        p.range->setText(QString());
        leave(Leave::BackTab);
        QVERIFY(p.range->hasFocus());
        QCOMPARE(p.checks, QStringList{"range "});
        p.range->setText(QStringLiteral("3"));
        leave(Leave::BackTab);
        QTRY_VERIFY(!p.range->hasFocus());
        QCOMPARE(p.range->text(), QStringLiteral("3.00"));
    }

    // Getting the focus selects the whole text.
    void selectsOnFocus()
    {
        Panel &p = *m_panel;
        p.box->setText(QStringLiteral("12.5"));
        p.other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.other, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(p.box->hasFocus());
        QCOMPARE(p.box->selectedText(), QStringLiteral("12.5"));
    }
};

QTEST_MAIN(TestCheckedNumberEntry)
#include "tst_checkednumberentry.moc"
