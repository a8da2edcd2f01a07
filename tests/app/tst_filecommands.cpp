// The File menu's parameter-file commands driven through their menu items,
// with scripted message and file-dialog answers: the caption, the round trip
// of a device through a file, the recent files, and the failures.
#include "ui/AppSettings.h"
#include "app/FileCommands.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/ParameterFiles.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QTemporaryDir *world = nullptr;

// The main window as the file commands see it: a caption, a File menu whose
// items run the commands, and the host the model reports to.
class Harness : public ModelHost
{
public:
    Harness()
    {
        FileCommands::Host host;
        host.window = &window;
        host.isOnline = [this] { return online; };
        host.treeViewNetworkClick = [this] {
            ++networkClicks;
            commands->UpdateCaption();
        };
        host.selectDriveModel = [this](QWidget *) {
            ++modelDialogs;
            if (modelCode >= 0)
                CurrentOrva()->setParamValue(TagDriveModel, modelCode);
        };
        commands = new FileCommands(host, &window);
        commands->setFileChooser([this](QWidget *, const FileCommands::FileDialogRequest &request) {
            requests.append(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        QMenu *file = window.menuBar()->addMenu("&File");
        newItem = file->addAction("&New", [this] { commands->mnuFileNew_Click(); });
        openItem = file->addAction("&Open...", [this] { commands->mnuFileOpen_Click(); });
        saveItem = file->addAction("&Save", [this] { commands->mnuFileSave_Click(0); });
        saveAsItem = file->addAction("Save &As...", [this] { commands->mnuFileSave_Click(1); });
        separator = file->addSeparator();
        QList<QAction *> items;
        for (int i = 1; i <= 5; ++i)
            items.append(file->addAction(QString("&%1").arg(i), [this, i] { commands->mnuFileMRUItem_Click(i); }));
        commands->setMRUMenu(separator, items);
        mruItems = items;
        commands->LoadMRUList();
        setModelHost(this);
    }
    ~Harness() override { setModelHost(nullptr); }

    bool isOnline() const override { return online; }
    void updateCaption() override { commands->UpdateCaption(); }
    void promptToSaveChanges(ClassOrvanta &device) override { commands->PromptToSaveChanges(false, &device); }

    QMainWindow window;
    FileCommands *commands = nullptr;
    QAction *newItem = nullptr;
    QAction *openItem = nullptr;
    QAction *saveItem = nullptr;
    QAction *saveAsItem = nullptr;
    QAction *separator = nullptr;
    QList<QAction *> mruItems;
    QStringList answers;   // the file dialogs' answers, in order ("" cancels)
    QList<FileCommands::FileDialogRequest> requests;
    bool online = false;
    int networkClicks = 0;
    int modelDialogs = 0;
    int modelCode = -1;
};

// A tag that can be changed by one step on this device.
int editableTag(const ClassOrvanta &device)
{
    for (int t = 0; t < device.ParamCountSoftware(); ++t) {
        if (t == TagDriveModel || device.IsType(AttrReadOnly | AttrDestinationSelector | AttrSourceSelector, t))
            continue;
        if (device.ParamValue(t) < device.ParamMax(t) && device.ParamSource(t) == 0)
            return t;
    }
    return -1;
}

void edit(ClassOrvanta &device)
{
    const int tag = editableTag(device);
    QVERIFY(tag >= 0);
    QVERIFY(device.setParamValue(tag, device.ParamValue(tag) + 1));
}

QString savedFile(const QString &name)
{
    ClassOrvanta device;
    device.setNetworkAddress(1);
    const QString path = world->filePath(name);
    return device.SaveSettingsToFile(path) ? path : QString();
}

QStringList questions()
{
    QStringList texts;
    for (const MessageService::Record &r : MessageService::records())
        texts.append(r.text);
    return texts;
}

bool recorded(const QString &text, int style = -1, const QString &title = QString("*"))
{
    for (const MessageService::Record &r : MessageService::records())
        if (r.text == text && (style < 0 || r.style == style) && (title == "*" || r.title == title))
            return true;
    return false;
}

} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<Harness> h;

private slots:
    void initTestCase()
    {
        world = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", world->filePath("config").toLocal8Bit());
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void cleanupTestCase()
    {
        delete world;
        world = nullptr;
    }

    void init()
    {
        CheckoutMode = false;
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        try {
            AppSettings::DeleteSetting("MRUList");
        } catch (...) {
        }
        Devices::reset();
        CurrentDevice = 1;
        QVERIFY(AddNewDevice());
        h = std::make_unique<Harness>();
    }

    void cleanup()
    {
        h.reset();
        Devices::reset();
    }

    // New, an edit, Save As, an edit, Open of the saved file: the caption
    // follows with and without "*", and the file holds what the device held.
    void roundTrip()
    {
        ClassOrvanta *device = CurrentOrva();
        h->modelCode = 17;
        h->newItem->trigger();
        QCOMPARE(h->modelDialogs, 1);
        QCOMPARE(device->ParamValue(TagDriveModel), 17);
        QCOMPARE(device->FileName(), QString("Unnamed"));
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(h->window.windowTitle(), QString("DravixV2 - [Unnamed]"));

        edit(*device);
        QCOMPARE(h->window.windowTitle(), QString("DravixV2 - [Unnamed*]"));

        const QString path = world->filePath("Line3.Orva");
        h->answers = {path};
        h->saveAsItem->trigger();
        QCOMPARE(h->requests.size(), 1);
        const FileCommands::FileDialogRequest &save = h->requests.first();
        QVERIFY(save.save);
        QCOMPARE(save.title, QString("Save Orva File"));
        QCOMPARE(save.fileName, QString("Unnamed"));
        QCOMPARE(save.defaultSuffix, QString("Orva"));
        QCOMPARE(save.filters.value(save.filterIndex), QString("Orva Parameter Files (*.Orva *.orva)"));
        QCOMPARE(h->window.windowTitle(), QString("DravixV2 - [Line3.Orva]"));
        QCOMPARE(device->FileName(), path);

        // The file on disk is the device.
        QVector<ParameterFiles::SettingsRecord> records;
        QVERIFY(ParameterFiles::ReadSettingsTable(path, records));
        QCOMPARE(records.size(), qsizetype(device->ParamCountSoftware()));
        QVector<qint32> saved;
        for (int t = 0; t < records.size(); ++t) {
            QCOMPARE(records.at(t).value, device->ParamValue(t));
            QCOMPARE(records.at(t).attributes, device->ParamAttributes(t));
            saved.append(device->ParamValue(t));
        }

        // Save of a named device writes without a dialog.
        edit(*device);
        QCOMPARE(h->window.windowTitle(), QString("DravixV2 - [Line3.Orva*]"));
        h->saveItem->trigger();
        QCOMPARE(h->requests.size(), 1);
        QCOMPARE(h->window.windowTitle(), QString("DravixV2 - [Line3.Orva]"));
        saved.clear();
        for (int t = 0; t < device->ParamCountSoftware(); ++t)
            saved.append(device->ParamValue(t));

        // Changed again, then Open of the file with the changes given up.
        edit(*device);
        MessageService::setScriptedAnswers({MessageService::IdNo});
        h->answers = {path};
        const int clicks = h->networkClicks;
        h->openItem->trigger();
        QCOMPARE(h->requests.last().title, QString("Open Orva File"));
        QVERIFY(!h->requests.last().save);
        QVERIFY(recorded("Line3.Orva from device Orvanta1 has been modified.\r\n\r\nSave changes?", 35, "DravixV2"));
        QCOMPARE(h->networkClicks, clicks + 1);
        QCOMPARE(h->window.windowTitle(), QString("DravixV2 - [Line3.Orva]"));
        for (int t = 0; t < device->ParamCountSoftware(); ++t)
            QCOMPARE(device->ParamValue(t), saved.at(t));
        QCOMPARE(h->commands->MRUFileNames, QStringList{path});

        // Save As shows the file's own name first.
        h->answers = {QString()};
        h->saveAsItem->trigger();
        QCOMPARE(h->requests.last().fileName, QString("Line3.Orva"));
    }

    // New with unsaved changes: Cancel changes nothing; No drops them.
    void newAsksFirst()
    {
        ClassOrvanta *device = CurrentOrva();
        edit(*device);
        const int tag = editableTag(*device);
        MessageService::setScriptedAnswers({MessageService::IdCancel});
        h->newItem->trigger();
        QCOMPARE(h->modelDialogs, 0);
        QVERIFY(device->SoftwareModifiedFlag());

        MessageService::setScriptedAnswers({MessageService::IdNo});
        h->newItem->trigger();
        QCOMPARE(h->modelDialogs, 1);
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(device->ParamValue(tag), device->ParamPreset(tag));
    }

    // Six opens keep the five newest, most recent first, in the menu and
    // the store; a failed open adds nothing.
    void recentFiles()
    {
        QStringList files;
        for (int i = 1; i <= 6; ++i) {
            files.append(savedFile(QString("f%1.Orva").arg(i)));
            QVERIFY(!files.last().isEmpty());
        }
        for (const QString &f : files) {
            h->answers = {f};
            h->openItem->trigger();
        }
        const QStringList expected = {files[5], files[4], files[3], files[2], files[1]};
        QCOMPARE(h->commands->MRUFileNames, expected);
        QCOMPARE(h->commands->MRUFileTitles, (QStringList{"f6.Orva", "f5.Orva", "f4.Orva", "f3.Orva", "f2.Orva"}));
        QVERIFY(h->separator->isVisible());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(h->mruItems[i]->isVisible());
            QCOMPARE(h->mruItems[i]->text(), QString("&%1 f%2.Orva").arg(i + 1).arg(6 - i));
        }
        AppSettings::sync();
        QSettings store(AppSettings::fileName(), QSettings::IniFormat);
        for (int slot = 1; slot <= 5; ++slot) {
            QCOMPARE(store.value(QString("MRUList/Name%1").arg(slot)).toString(), expected.at(slot - 1));
            QCOMPARE(store.value(QString("MRUList/Title%1").arg(slot)).toString(), QString("f%1.Orva").arg(7 - slot));
        }

        // A file that cannot be loaded: reported by the load, not listed.
        MessageService::clearRecords();
        h->answers = {world->filePath("missing.Orva")};
        h->openItem->trigger();
        QVERIFY(!MessageService::records().isEmpty());
        QCOMPARE(h->commands->MRUFileNames, expected);

        // A recent-file click loads without reordering or writing the list.
        ClassOrvanta *device = CurrentOrva();
        h->mruItems[2]->trigger();
        QCOMPARE(device->FileName(), files[3]);
        QCOMPARE(h->commands->MRUFileNames, expected);

        // A fresh start reads the same list back.
        Harness again;
        QCOMPARE(again.commands->MRUFileNames, expected);
    }

    // Spellings that differ only in letter case are one entry exactly where
    // the file system says they are the same file.
    void recentFilesLetterCase()
    {
        const QString upper = savedFile("Line3.Orva");
        const QString other = savedFile("LINE3.Orva");   // a file of its own
        const QString alias = world->filePath("line3.Orva");
        QVERIFY(QFile::link(upper, alias));              // the same file under another spelling

        for (const QString &f : {upper, other, alias}) {
            h->answers = {f};
            h->openItem->trigger();
        }
        QCOMPARE(h->commands->MRUFileNames, (QStringList{alias, other}));
        QCOMPARE(h->commands->MRUFileTitles, (QStringList{"line3.Orva", "LINE3.Orva"}));
    }

    // A save into a folder that does not exist: the message, and the device
    // keeps its changes and its name.
    void saveIntoMissingFolder()
    {
        ClassOrvanta *device = CurrentOrva();
        edit(*device);
        h->answers = {world->filePath("no/such/folder/x.Orva")};
        h->saveItem->trigger();
        QVERIFY(recorded("Changes were not saved", 48, "DravixV2"));
        QVERIFY(device->SoftwareModifiedFlag());
        QCOMPARE(device->FileName(), QString("Unnamed"));
        QCOMPARE(h->window.windowTitle(), QString("DravixV2 - [Unnamed*]"));
        QVERIFY(h->commands->MRUFileNames.isEmpty());
    }

    // The factory table is refused however its path is spelt (here through a
    // link); the dialog comes again and the next name is saved.
    void factoryTableRefused()
    {
        const QString presets = TestSupport::presetsPath();
        const QByteArray before = [&] {
            QFile f(presets);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const QString alias = world->filePath("table.fil");
        QVERIFY(QFile::link(presets, alias));
        ClassOrvanta *device = CurrentOrva();
        edit(*device);
        const QString good = world->filePath("good.Orva");
        h->answers = {alias, good};
        h->saveAsItem->trigger();
        QVERIFY(recorded("Cannot overwrite default file. Choose another name.", 48, QString()));
        QCOMPARE(h->requests.size(), 2);
        QCOMPARE(h->requests.at(1).fileName, QString("Unnamed"));
        QCOMPARE(device->FileName(), good);
        QFile f(presets);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QFile::remove(alias);
    }

    // Without Cancel (a device released at exit), Yes and a cancelled save
    // asks again; the changes go only by No or a save.
    void releaseAsksAgain()
    {
        ClassOrvanta *device = CurrentOrva();
        edit(*device);
        const QString path = world->filePath("kept.Orva");
        MessageService::setScriptedAnswers({MessageService::IdYes, MessageService::IdYes});
        h->answers = {QString(), path};
        QCOMPARE(h->commands->PromptToSaveChanges(false), false);
        QCOMPARE(questions().count("Unnamed from device Orvanta1 has been modified.\r\n\r\nSave changes?"), 2);
        QVERIFY(!device->SoftwareModifiedFlag());
        QVERIFY(QFile::exists(path));

        // With Cancel offered, the caller is told to stop instead.
        device->setFileName("Unnamed");
        edit(*device);
        MessageService::clearRecords();
        MessageService::setScriptedAnswers({MessageService::IdYes});
        h->answers = {QString()};
        QCOMPARE(h->commands->PromptToSaveChanges(true), true);
        QCOMPARE(questions().count("Unnamed from device Orvanta1 has been modified.\r\n\r\nSave changes?"), 1);
        QVERIFY(device->SoftwareModifiedFlag());
    }

    // Online: the warning; Yes loads and schedules the whole-set write, No
    // does nothing.
    void onlineOpen()
    {
        const QString file = savedFile("online.Orva");
        ClassOrvanta *device = CurrentOrva();
        h->online = true;
        MessageService::setScriptedAnswers({MessageService::IdNo});
        h->answers = {file};
        h->openItem->trigger();
        QVERIFY(recorded("Opening a file when online will load\r\nthe Orva with the new settings.\r\n\r\nContinue?", 52, "DravixV2"));
        QVERIFY(h->requests.isEmpty());
        QCOMPARE(device->FileName(), QString("Unnamed"));

        MessageService::setScriptedAnswers({MessageService::IdYes});
        h->openItem->trigger();
        QCOMPARE(device->FileName(), file);
        QVERIFY(device->WriteEntireSetFlag());
        QVERIFY(device->WriteFlag());

        // A failed online load releases the held tags and writes nothing.
        device->setWriteEntireSetFlag(false);
        device->setWriteFlag(false);
        device->SetAllWriteFlags(WriteInStep);
        MessageService::setScriptedAnswers({MessageService::IdYes});
        h->answers = {world->filePath("absent.Orva")};
        h->openItem->trigger();
        QVERIFY(!device->WriteEntireSetFlag());
        for (int t = 0; t < device->ParamCountSoftware(); ++t)
            QCOMPARE(device->ParamWriteFlag(t), qint32(WriteInStep));
    }
};

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
