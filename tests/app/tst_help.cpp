// The help: topic files, links, the viewer and F1 in the windows.
#include "ui/ClassMyHtmlHelp.h"
#include "app/FormAbout.h"
#include "app/FormColorSettings.h"
#include "app/FormCommError.h"
#include "app/FormGettingStarted.h"
#include "app/FormNotes.h"
#include "app/FormReadWritePrompt.h"
#include "app/WindowRegistry.h"
#include "ui/FormCatalog.h"
#include "ui/HelpViewer.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "platform/MessageService.h"
#include "tools/FormFindNetworkDevices.h"
#include "tools/FormSelectCommMode.h"
#include "tools/FormSelectDriveModel.h"
#include "wizards/FormWizardBasic.h"

#include "common/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include <functional>

// Registering the factory type lets the data tables of f1OpensTheWindowsTopic and
// windowsWithoutTopic carry a maker per row, so each run builds its own fresh window after QFETCH.
Q_DECLARE_METATYPE(std::function<QWidget *()>)

namespace {

// The help folder in the source tree; init points the help object here, and the topic and copy
// checks compare it with binHelp.
QString sourceHelp()
{
    return QDir(TestSupport::sourceDir()).filePath(QStringLiteral("resources/help"));
}

// The help folder beside the built program; the tests expect the build to have copied every topic
// into it.
QString binHelp()
{
    return QDir(TestSupport::binDir()).filePath(QStringLiteral("help"));
}

// The local targets of a page's links (href and src), fragments dropped.
QStringList localLinks(const QString &page)
{
    QFile file(page);
    // A page that cannot be read yields no links, so it is checked for nothing and ends the walk
    // in linksResolve.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // Static, so the pattern is built once for all pages. Only double-quoted values match,
    // case-insensitively: href="x" and SRC = "y" both count.
    static const QRegularExpression link(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QUrl url(it.next().captured(1));
        // A target with no scheme, or with file:, is local; any other scheme is skipped.
        if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file"))
            continue;   // web and mail links leave the help
        const QString path = url.path();
        // QUrl leaves the fragment out of path(), so "Notes.htm#top" gives "Notes.htm", and a bare
        // "#top" gives an empty path and is skipped.
        if (!path.isEmpty())
            targets.append(path);
    }
    return targets;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private:
    // Made in init and deleted in cleanup, so each test starts with no viewer; init also installs
    // it as the program's help, which F1 and Help buttons reach.
    ClassMyHtmlHelp *m_help = nullptr;

    QString viewerFile() const
    {
        // Only the shown page's file name, or empty when no viewer is open, so comparisons do not
        // depend on the folder path.
        return m_help->viewer() ? QFileInfo(m_help->viewer()->source().toLocalFile()).fileName() : QString();
    }

private slots:
    void initTestCase()
    {
        // Done once for the run, before any window can write user files.
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        // Every test starts with a single device, Orvanta1, and CurrentDevice set to 1.
        Devices::reset();
        CurrentDevice = 1;
        Devices::Orva().Add(QStringLiteral("Orvanta1"), 1);
        m_help = new ClassMyHtmlHelp(this);
        // The source folder is the default; failuresAreReported replaces it per row.
        m_help->setCHMFile(sourceHelp());
        ClassMyHtmlHelp::setProgramHelp(m_help);
    }

    void cleanup()
    {
        // Deleted here rather than left to the test object, its parent, so that no viewer outlives
        // the test that opened it.
        delete m_help;
        m_help = nullptr;
        Devices::reset();
    }

    // Every topic a window of the program names exists: each window of the
    // catalog with its topic, and the dialogs and pages outside it.
    void namedTopicsExist_data()
    {
        QTest::addColumn<QString>("topic");
        // Fills the catalog before its names are read; the check below fails the data function if
        // no catalog window names a topic.
        WindowRegistry::registerAll();
        int fromCatalog = 0;
        for (const QString &name : FormCatalog::names()) {
            const FormCatalog::Entry *entry = FormCatalog::find(name);
            // A catalog window with no topic gives no row.
            if (entry->helpTopic.isEmpty())
                continue;
            QTest::newRow(qPrintable(name)) << entry->helpTopic;
            ++fromCatalog;
        }
        QVERIFY(fromCatalog > 0);
        // Dialogs and pages outside the catalog name their topics as constants on their classes.
        const struct { const char *window; const char *topic; } others[] = {
            {"contents", ClassMyHtmlHelp::ContentsTopic},
            {"manual", "Orvanta Manual.htm"},
            {"FormSelectCommMode", FormSelectCommMode::HelpTopic},
            {"FormSelectDriveModel", FormSelectDriveModel::HelpTopic},
            {"FormCommError", FormCommError::HelpTopic},
            {"FormColorSettings", FormColorSettings::HelpTopic},
            {"FormNotes", FormNotes::HelpTopic},
            {"FormFindNetworkDevices", FormFindNetworkDevices::HelpTopic},
        };
        for (const auto &r : others)
            QTest::newRow(r.window) << QString::fromLatin1(r.topic);
        // The wizards show a topic per page.
        for (const QString &topic : FormWizardBasic::helpTopicList())
            QTest::newRow(qPrintable(topic)) << topic;
    }

    void namedTopicsExist()
    {
        QFETCH(QString, topic);
        // A topic must exist in both folders; for FormNotes, "Notes.htm" must be a file in the
        // source and in the program folder.
        QVERIFY2(QFileInfo(QDir(sourceHelp()).filePath(topic)).isFile(), qPrintable(topic));
        QVERIFY2(QFileInfo(QDir(binHelp()).filePath(topic)).isFile(),
                 qPrintable(topic + QStringLiteral(" not copied into the program folder")));
    }

    // Every link inside the help folder resolves, and every page can be
    // reached from the contents.
    void linksResolve()
    {
        const QDir dir(sourceHelp());
        // Only top-level .htm pages; requiring more than ten keeps a wrong or empty folder from
        // passing with nothing checked.
        const QStringList pages = dir.entryList({QStringLiteral("*.htm")}, QDir::Files);
        QVERIFY(pages.size() > 10);
        // A breadth-first walk from the contents; seeding reached with it keeps the contents from
        // being queued twice.
        QSet<QString> reached{QString::fromLatin1(ClassMyHtmlHelp::ContentsTopic)};
        QStringList queue{QString::fromLatin1(ClassMyHtmlHelp::ContentsTopic)};
        // The first pass checks every local target of every page, .css and images included, not
        // only pages.
        for (const QString &page : pages) {
            for (const QString &target : localLinks(dir.filePath(page))) {
                QVERIFY2(QFileInfo(dir.filePath(target)).isFile(),
                         qPrintable(page + QStringLiteral(" -> ") + target));
            }
        }
        while (!queue.isEmpty()) {
            for (const QString &target : localLinks(dir.filePath(queue.takeFirst()))) {
                // Only .htm targets continue the walk; reached stops a page linked from several
                // places from being visited again.
                if (target.endsWith(QLatin1String(".htm")) && !reached.contains(target)) {
                    reached.insert(target);
                    queue.append(target);
                }
            }
        }
        // Each page left out of reached fails under its own name.
        for (const QString &page : pages)
            QVERIFY2(reached.contains(page), qPrintable(page + QStringLiteral(" is not reachable from the contents")));
    }

    // The program folder holds the same topics as the sources.
    void copiedIntoProgramFolder()
    {
        const QDir source(sourceHelp());
        const QDir bin(binHelp());
        // Both .htm and .css files are compared; a file missing from the program folder fails with
        // its name before contents are read.
        for (const QString &name : source.entryList({QStringLiteral("*.htm"), QStringLiteral("*.css")}, QDir::Files)) {
            QFile a(source.filePath(name));
            QFile b(bin.filePath(name));
            QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY(a.open(QIODevice::ReadOnly));
            // Byte-for-byte, so a stale copy fails even if it has the same name.
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
        }
    }

    void contentsOpen()
    {
        QWidget main;
        main.show();
        QSignalSpy shown(m_help, &ClassMyHtmlHelp::topicShown);
        // Opening the contents must announce exactly one topic through topicShown.
        m_help->HHDisplayContents(&main);
        QCOMPARE(shown.count(), 1);
        QVERIFY(m_help->viewer());
        QVERIFY(m_help->viewer()->isVisible());
        QCOMPARE(viewerFile(), QStringLiteral("Contents.htm"));
        QVERIFY(m_help->viewer()->browser()->toPlainText().contains(QStringLiteral("Dravix Help")));
        QVERIFY(MessageService::records().isEmpty());

        // A link in a page opens its topic in the same viewer.
        emit m_help->viewer()->browser()->anchorClicked(QUrl(QStringLiteral("Select%20Comm%20Mode.htm")));
        QCOMPARE(viewerFile(), QStringLiteral("Select Comm Mode.htm"));
        QVERIFY(m_help->viewer()->browser()->toPlainText().contains(QStringLiteral("Offline")));

        m_help->HHDisplayTopicURL(&main, QStringLiteral("Notes.htm"));
        QCOMPARE(viewerFile(), QStringLiteral("Notes.htm"));
        m_help->HHClose();
        // Polled, because the viewer may go away only after the event loop runs.
        QTRY_VERIFY(!m_help->viewer());
    }

    // The viewer opens over the window that asked, wholly on its screen,
    // also when that window stands near the screen's corner; Esc closes it.
    void viewerOpensOnScreenAndClosesOnEsc()
    {
        QWidget main;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The window's corner sits 10 px inside the screen's available bottom-right, so a viewer
        // placed at it unchanged would spill past the edge.
        main.setGeometry(area.right() - 150, area.bottom() - 100, 140, 90);
        main.show();
        m_help->HHDisplayContents(&main);
        HelpViewer *viewer = m_help->viewer();
        QVERIFY(viewer);
        // The frame geometry is only known once the viewer is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QVERIFY2(area.contains(viewer->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(viewer->x()).arg(viewer->y()).arg(viewer->width()).arg(viewer->height())));
        // Escape is sent to the browser, the control with the focus, not to the viewer window.
        QTest::keyClick(viewer->browser(), Qt::Key_Escape);
        QTRY_VERIFY(!m_help->viewer());
    }

    // A topic asked for by a modal dialog opens in a viewer that belongs to
    // that dialog, so the dialog's modality does not block it.
    void viewerBelongsToTheCallingWindow()
    {
        QWidget main;
        main.show();
        m_help->HHDisplayContents(&main);
        QCOMPARE(m_help->viewer()->parentWidget(), &main);

        // A modal dialog over main; the request comes from a button inside it.
        QDialog dialog(&main);
        dialog.setModal(true);
        auto *button = new QPushButton(QStringLiteral("x"), &dialog);
        dialog.show();
        m_help->HHDisplayTopicURL(button, QStringLiteral("Notes.htm"));
        QVERIFY(m_help->viewer());
        // The viewer's parent is the button's window, the dialog, not the button or main.
        QCOMPARE(m_help->viewer()->parentWidget(), &dialog);
        QVERIFY(m_help->viewer()->isVisible());
        QCOMPARE(viewerFile(), QStringLiteral("Notes.htm"));
    }

    // Failures are told to the user and never reach the caller.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("message");
        // A temp path that is expected not to exist.
        const QString missing = QDir::tempPath() + QStringLiteral("/no-such-help-folder");
        // With no folder set, the message is an empty folder name followed by the text, hence the
        // leading space.
        QTest::newRow("no folder set") << QString() << QStringLiteral("Notes.htm")
                                       << QStringLiteral(" is not a valid HTML Help file.");
        QTest::newRow("missing folder") << missing << QStringLiteral("Notes.htm")
                                        << missing + QStringLiteral(" is not a valid HTML Help file.");
        QTest::newRow("missing topic") << sourceHelp() << QStringLiteral("No Such Window.htm")
                                       << QStringLiteral("The help topic \"No Such Window.htm\" was not found in ")
                                              + sourceHelp() + QLatin1Char('.');
        // "../help/Notes.htm" leads back to a real file, since sourceHelp ends in "help", yet it
        // must be refused: topics may not leave the folder.
        QTest::newRow("outside the folder") << sourceHelp() << QStringLiteral("../help/Notes.htm")
                                            << QStringLiteral("The help topic \"../help/Notes.htm\" was not found in ")
                                                   + sourceHelp() + QLatin1Char('.');
    }

    void failuresAreReported()
    {
        QFETCH(QString, folder);
        QFETCH(QString, topic);
        QFETCH(QString, message);
        m_help->setCHMFile(folder);
        QSignalSpy shown(m_help, &ClassMyHtmlHelp::topicShown);
        QWidget main;
        m_help->HHDisplayTopicURL(&main, topic);
        // A failure shows no topic, opens no viewer and gives exactly one message with style 48.
        QCOMPARE(shown.count(), 0);
        QVERIFY(!m_help->viewer());
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().first().text, message);
        QCOMPARE(MessageService::records().first().style, 48);
    }

    // F1 anywhere in a window, and its Help button, open the window's topic.
    void f1OpensTheWindowsTopic_data()
    {
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::addColumn<QString>("topic");
        QTest::newRow("select comm mode") << std::function<QWidget *()>([] { return new FormSelectCommMode; })
                                          << QStringLiteral("Select Comm Mode.htm");
        QTest::newRow("select drive model") << std::function<QWidget *()>([] { return new FormSelectDriveModel; })
                                            << QStringLiteral("Select Drive Model.htm");
        QTest::newRow("comm error") << std::function<QWidget *()>([] { return new FormCommError; })
                                    << QStringLiteral("Communications Error.htm");
        QTest::newRow("color settings") << std::function<QWidget *()>([] { return new FormColorSettings; })
                                        << QStringLiteral("Color Settings.htm");
        QTest::newRow("notes") << std::function<QWidget *()>([] { return new FormNotes; })
                               << QStringLiteral("Notes.htm");
    }

    void f1OpensTheWindowsTopic()
    {
        QFETCH(std::function<QWidget *()>, make);
        QFETCH(QString, topic);
        QWidget *window = make();
        // Closing must not delete the window, so the delete at the end stays the only deletion.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSignalSpy shown(m_help, &ClassMyHtmlHelp::topicShown);

        // The key goes to whatever control has the focus.
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), topic);
        QCOMPARE(viewerFile(), topic);
        // The viewer belongs to the window, as for the modal dialog above.
        QCOMPARE(m_help->viewer()->parentWidget(), window);

        QPushButton *help = nullptr;
        // The Help button is found by its text; if several match, the last one is used.
        for (QPushButton *b : window->findChildren<QPushButton *>()) {
            if (b->text() == QLatin1String("Help"))
                help = b;
        }
        QVERIFY(help);
        help->click();
        // The button must announce the same topic again, a second topicShown.
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.last().first().toString(), topic);
        QVERIFY(MessageService::records().isEmpty());
        delete window;
    }

    // The windows without a topic do nothing on F1.
    void windowsWithoutTopic_data()
    {
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::newRow("about") << std::function<QWidget *()>([] { return new FormAbout(nullptr, false); });
        QTest::newRow("read/write prompt") << std::function<QWidget *()>([] { return new FormReadWritePrompt; });
        QTest::newRow("tips") << std::function<QWidget *()>([] { return new FormGettingStarted(nullptr); });
    }

    void windowsWithoutTopic()
    {
        QFETCH(std::function<QWidget *()>, make);
        QWidget *window = make();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QSignalSpy shown(m_help, &ClassMyHtmlHelp::topicShown);
        // F1 goes to the window itself, and no topic may be announced.
        QTest::keyClick(window, Qt::Key_F1);
        QCOMPARE(shown.count(), 0);
        delete window;
    }
};


// QTEST_MAIN creates the application object the widgets need and runs every private slot in order.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
