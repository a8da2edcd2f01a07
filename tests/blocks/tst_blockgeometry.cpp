#include "app/WindowRegistry.h"
#include "blocks/BlockCatalog.h"
#include "blocks/BlockWindow.h"
#include "model/ClassOrvanta.h"
#include "ui/FormCatalog.h"

#include "common/BlockWindowFixture.h"
#include "common/DrawingCheck.h"

#include <QPushButton>
#include <QtTest>

// Every block window of the catalog, every instance, offline and online, as
// the program registers it: nothing overlaps, nothing leaves the window, no
// line crosses a text, every wire ends on something; Help stands before Close.
class TestBlockGeometry : public QObject, public BlockWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpTestCase();
        WindowRegistry::registerAll();
    }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    void every_window_reads_cleanly_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("online");
        for (const BlockDescription &s : BlockCatalog::all())
            for (int n = s.numbered ? s.firstInstance : 0; n <= (s.numbered ? s.lastInstance : 0); ++n)
                for (bool online : {false, true})
                    QTest::addRow("%s %s", qPrintable(s.captionOf(n)), online ? "online" : "offline")
                        << s.formName << n << online;
    }
    void every_window_reads_cleanly()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(bool, online);
        setOnline(online);
        const FormCatalog::Entry *entry = FormCatalog::find(form);
        QVERIFY(entry);
        auto *w = qobject_cast<BlockWindow *>(entry->create(nullptr, m_host, instance));
        QVERIFY(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_windows.emplace_back(w);
        // A link label at its longest: a selector on a parameter with a long name.
        if (w->desc().hasLinkLabel())
            d().ParamUpdate(w->rowTag(0), 113);
        w->show();
        w->RefreshBlockValues();
        QCoreApplication::processEvents();
        const QStringList faults = DrawingCheck::faults(*w);
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));

        // One button order: Help, then Close, on the screen and for Tab.
        const QRect help = w->CommandHelp->geometry();
        const QRect close = w->CommandClose->geometry();
        QVERIFY(help.right() < close.left() || help.bottom() < close.top());
        QWidget *next = w->CommandHelp->nextInFocusChain();
        while (next != w->CommandClose && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, static_cast<QWidget *>(w->CommandClose));
    }
};

QTEST_MAIN(TestBlockGeometry)
#include "tst_blockgeometry.moc"
