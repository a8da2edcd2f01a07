// The window catalog: a registered window is created with the host and the
// instance number it was opened with; a single window has one instance,
// which closing releases or, when its entry keeps it, only hides.
#include "common/FakeWindowHost.h"
#include "ui/FormCatalog.h"
#include "ui/SingleForms.h"
#include "ui/WindowHelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

namespace {

class Probe : public QWidget
{
public:
    Probe(WindowHost &host, int instance, QWidget *parent) : QWidget(parent), host(&host), instance(instance) {}
    WindowHost *host;
    int instance;
};

class ParentOnly : public QWidget
{
public:
    explicit ParentOnly(QWidget *parent) : QWidget(parent) {}
};

} // namespace

class TestFormCatalog : public QObject
{
    Q_OBJECT

private slots:
    void registration()
    {
        QVERIFY(!FormCatalog::has("FormTestProbe"));
        FormCatalog::add("FormTestProbe", {.create = FormCatalog::make<Probe>});
        FormCatalog::addIfAbsent("FormTestProbe", {.create = FormCatalog::make<ParentOnly>, .child = false});
        QVERIFY(FormCatalog::find("FormTestProbe")->child);   // the first entry stays
        QVERIFY(FormCatalog::names().contains("FormTestProbe"));

        FakeWindowHost host;
        QWidget parent;
        QWidget *made = FormCatalog::find("FormTestProbe")->create(&parent, host, 3);
        auto *probe = dynamic_cast<Probe *>(made);
        QVERIFY(probe);
        QCOMPARE(probe->host, static_cast<WindowHost *>(&host));
        QCOMPARE(probe->instance, 3);
        QCOMPARE(probe->parentWidget(), &parent);
    }

    // One instance per name; closing its sub-window releases it unless the
    // entry keeps it, and a released window is made again, with the number
    // of that moment.
    void singleInstances_data()
    {
        QTest::addColumn<bool>("keepOnClose");
        QTest::newRow("released on closing") << false;
        QTest::newRow("kept on closing") << true;
    }

    void singleInstances()
    {
        QFETCH(bool, keepOnClose);
        const QString name = keepOnClose ? "FormTestKept" : "FormTestReleased";
        FormCatalog::add(name, {.create = FormCatalog::make<Probe>, .keepOnClose = keepOnClose});
        FakeWindowHost host;
        QWidget main;
        auto *area = new QMdiArea(&main);
        SingleForms forms(area, &main, host);

        QVERIFY(!forms.find(name));
        QVERIFY(!forms.get("FormNotInTheCatalog", 0));
        QPointer<QWidget> first = forms.get(name, 1);
        QVERIFY(first);
        QCOMPARE(forms.get(name, 2), first.data());   // no second instance
        QCOMPARE(static_cast<Probe *>(first.data())->instance, 1);
        QVERIFY(Forms::list().contains(first.data()));
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        QVERIFY(sub);
        QVERIFY(!sub->isVisible());   // made hidden

        sub->show();
        sub->close();
        if (keepOnClose) {
            QVERIFY(first);
            QCOMPARE(forms.find(name), first.data());
        } else {
            QTRY_VERIFY(!first);
            QVERIFY(!forms.find(name));
            QCOMPARE(static_cast<Probe *>(forms.get(name, 2))->instance, 2);
        }
    }
};

QTEST_MAIN(TestFormCatalog)
#include "tst_formcatalog.moc"
