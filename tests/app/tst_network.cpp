// The network window: the tree of devices, the side panel's checks, and
// adding and removing devices.
#include "app/FileCommands.h"
#include "app/WindowRegistry.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"
#include "tools/FormNetwork.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The main window as the network window and the devices see it.
class Host : public ModelHost
{
public:
    // Builds the file commands around the shared window, then registers this object as the model
    // host, so the model's calls reach the counters below for as long as the object lives.
    Host()
    {
        FileCommands::Host h;
        h.window = &window;
        // Reads the online field at call time, so a test can flip it after construction and the
        // commands see the new value.
        h.isOnline = [this] { return online; };
        commands = new FileCommands(h, &window);
        // The chooser compares the device count with devicesBefore when it is asked for a path.
        // Example: with devicesBefore at 2 and both devices still present, stillThereAtSave
        // becomes true. It returns savePath, so the save goes to a file the test names.
        commands->setFileChooser([this](QWidget *, const FileCommands::FileDialogRequest &) {
            // The device being saved must still be there when it is asked about.
            stillThereAtSave = Devices::Orva().Count() == devicesBefore;
            return savePath;
        });
        setModelHost(this);
    }
    // Clearing the registration here keeps the model from calling into a destroyed host between
    // tests.
    ~Host() override { setModelHost(nullptr); }

    bool isOnline() const override { return online; }
    // Counts every caption refresh and, apart from that, the ones made while no device is current,
    // before passing the refresh on to the file commands.
    void updateCaption() override
    {
        ++captions;
        if (!CurrentOrva())
            ++captionsWithoutDevice;
        commands->UpdateCaption();
    }
    // Counts a question only when indexOf gives the device a position above zero, so the count
    // shows whether the device was still in the collection when asked.
    void promptToSaveChanges(ClassOrvanta &device) override
    {
        questionsWhilePresent += Devices::Orva().indexOf(&device) > 0 ? 1 : 0;
        commands->PromptToSaveChanges(false, &device);
    }

    // Rewires the fake window host's callbacks on each call, so every form built from it shares
    // this host's online flag and caption counting.
    FakeWindowHost &formHost()
    {
        windows.onlineTest = [this] { return online; };
        windows.onUpdateCaption = [this] { updateCaption(); };
        return windows;
    }

    // The form's host, wired by formHost; the form keeps a reference to it, so it must outlive
    // every form.
    FakeWindowHost windows;
    QWidget window;
    // Owned by window through the Qt parent passed at construction.
    FileCommands *commands = nullptr;
    bool online = false;
    int captions = 0;
    int captionsWithoutDevice = 0;
    // Removals that asked about a device still in the collection.
    int questionsWhilePresent = 0;
    // Device count the file chooser expects to see while a device being removed is saved.
    int devicesBefore = 0;
    bool stillThereAtSave = false;
    QString savePath;
};

// Returns an empty string when fewer messages than index + 1 were recorded, so a missing message
// fails a comparison instead of an index check.
QString messageText(int index)
{
    const QList<MessageService::Record> r = MessageService::records();
    return index < r.size() ? r.at(index).text : QString();
}

// These texts are compared exactly, line breaks included.
const QString AddressRangeMessage = "Please enter a numeric value between\r\n1 and 255 for Network Address.";
const QString AddressTakenMessage = "A device with the Network Address you specified already exists. Specify a different address.";
const QString NameTakenMessage = "A device with the name you specified already exists. Specify a different name.";

} // namespace

// Each test gets a new Host and an empty device collection from init, and loses both in cleanup;
// the temporary directory is shared by all tests.
class TestNetwork : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Host> host;

    // Adds the devices before the form exists, so the form's tree is built with them already in
    // place as Item(1) to Item(devices). Returns null as soon as one add fails.
    std::unique_ptr<FormNetwork> makeForm(int devices)
    {
        for (int i = 0; i < devices; ++i)
            if (!AddNewDevice())
                return nullptr;
        return std::make_unique<FormNetwork>(host->formHost());
    }

    // Clears the box with a select-all and a backspace, then types key by key, so the form sees
    // real edits and not a programmatic setText.
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

private slots:
    void initTestCase()
    {
        // Registers the window types once for the whole run, since the form offers the device
        // search.
        WindowRegistry::registerAll();   // the device search the window offers
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    // Resets the global state the form and the model read before a fresh Host registers itself, so
    // no test sees another test's devices, messages or modes.
    void init()
    {
        CheckoutMode = false;
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        Devices::reset();
        // Points the current device at 1 before any device exists.
        CurrentDevice = 1;
        host = std::make_unique<Host>();
    }

    void cleanup()
    {
        // The host goes first, so no host is registered while the devices are cleared.
        host.reset();
        Devices::reset();
    }

    // The tree: "PC" over one node per device by key; the root selected
    // makes the first device current with the panel empty and disabled.
    void treeAndPanel()
    {
        auto form = makeForm(3);
        QTreeWidgetItem *root = form->rootNode();
        QCOMPARE(root->text(0), QString("PC"));
        QCOMPARE(FormNetwork::nodeKey(root), QString("Root"));
        QCOMPARE(root->childCount(), 3);
        for (int i = 0; i < 3; ++i) {
            ClassOrvanta *device = Devices::Orva().Item(i + 1);
            QCOMPARE(FormNetwork::nodeKey(root->child(i)), device->Key());
            QCOMPARE(root->child(i)->text(0), device->Name());
        }
        // A new form selects its root, which is what makes the first device current.
        QCOMPARE(form->TreeViewNetwork->currentItem(), root);
        QCOMPARE(CurrentDevice.toString(), Devices::Orva().Item(1)->Key());
        QVERIFY(form->TextNetworkAddress->text().isEmpty());
        for (QWidget *w : std::initializer_list<QWidget *>{form->TextNetworkAddress, form->TextParameterCount, form->CheckEnabled,
                                                           form->CheckAutoSetParamCount, form->CommandRemove})
            QVERIFY(!w->isEnabled());
        // Offline, the device search is offered.
        QVERIFY(form->CommandFindDevices->isEnabled());

        ClassOrvanta *second = Devices::Orva().Item(2);
        form->selectNode(root->child(1));
        QCOMPARE(CurrentDevice.toString(), second->Key());
        QCOMPARE(form->TextNetworkAddress->text(), QString::number(second->NetworkAddress()));
        QCOMPARE(form->TextParameterCount->text(), QString::number(second->ParamCountHardware()));
        QCOMPARE(form->CheckEnabled->isChecked(), second->Enabled());
        QVERIFY(form->TextNetworkAddress->isEnabled());
        QCOMPARE(form->TextParameterCount->isEnabled(), !second->AutoSetParamCount());
        QVERIFY(form->CommandRemove->isEnabled());
        // Showing a device changes nothing in it.
        QVERIFY(!second->SoftwareModifiedFlag());

        // Checking "Auto set Parameter Count" disables the count box.
        form->CheckAutoSetParamCount->setChecked(false);
        // Clearing the box first makes this click check it, whatever state the device started in.
        form->CheckAutoSetParamCount->click();
        QVERIFY(second->AutoSetParamCount());
        QVERIFY(!form->TextParameterCount->isEnabled());
        form->CheckAutoSetParamCount->click();
        QVERIFY(!second->AutoSetParamCount());
        QVERIFY(form->TextParameterCount->isEnabled());
    }

    // The address box, checked as it loses the focus to another control.
    void address_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // Each stored value of 2 means the second device's address is left as it was: devices get
        // addresses in the order they are added, so the first device holds 1.
        QTest::newRow("0") << "0" << AddressRangeMessage << 2;
        QTest::newRow("256") << "256" << AddressRangeMessage << 2;
        QTest::newRow("letters") << "x" << AddressRangeMessage << 2;
        QTest::newRow("another device's") << "1" << AddressTakenMessage << 2;
        QTest::newRow("its own") << "2" << QString() << 2;
        QTest::newRow("free") << "7" << QString() << 7;
    }

    void address()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, stored);
        // The form is shown and made active so that moving the focus to the tree really takes it
        // from the address box.
        auto form = makeForm(2);
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        ClassOrvanta *device = Devices::Orva().Item(2);
        form->selectNode(form->rootNode()->child(1));

        // Typing alone sets the changed flag; the check waits for the focus to leave.
        type(form->TextNetworkAddress, typed);
        QVERIFY(form->AddressChanged);
        form->TreeViewNetwork->setFocus();   // leaves the box
        QCOMPARE(device->NetworkAddress(), quint8(stored));
        if (message.isEmpty()) {
            QVERIFY(MessageService::records().isEmpty());
            QVERIFY(!form->AddressChanged);
        } else {
            QCOMPARE(MessageService::records().size(), 1);
            QCOMPARE(messageText(0), message);
            QCOMPARE(MessageService::records().first().style, 48);
            QCOMPARE(MessageService::records().first().title, QString("DravixV2"));
            // On a refused value the focus goes back to the box and the changed flag stays set, so
            // the check runs again when the focus next leaves.
            QVERIFY(form->TextNetworkAddress->hasFocus());
            QVERIFY(form->AddressChanged);
        }
    }

    // Remove: never with one device, never online, and not again after going
    // offline until a node is selected.
    void removeRules()
    {
        auto form = makeForm(1);
        form->selectNode(form->rootNode()->child(0));
        QVERIFY(!form->CommandRemove->isEnabled());
        // Calls the handler directly, past the disabled button, to show the handler refuses too.
        form->CommandRemove_Click();
        QCOMPARE(Devices::Orva().Count(), 1);

        form->CommandAdd_Click();
        QCOMPARE(Devices::Orva().Count(), 2);
        QCOMPARE(FormNetwork::nodeKey(form->TreeViewNetwork->currentItem()), Devices::Orva().Item(2)->Key());
        QCOMPARE(CurrentDevice.toString(), Devices::Orva().Item(2)->Key());
        // A new device takes the next free address, 2 here, and becomes current.
        QCOMPARE(Devices::Orva().Item(2)->NetworkAddress(), quint8(2));
        QVERIFY(form->CommandRemove->isEnabled());

        // The form reads this flag through the host's callbacks, so there is no event to send.
        host->online = true;
        form->selectNode(form->rootNode()->child(0));
        QVERIFY(!form->CommandRemove->isEnabled());
        form->CommandRemove_Click();
        QCOMPARE(Devices::Orva().Count(), 2);
        host->online = false;
        // Only a new selection brings the button back after going offline.
        form->selectNode(form->rootNode()->child(1));
        QVERIFY(form->CommandRemove->isEnabled());
    }

    // Removing the current device with unsaved changes: the question about
    // it comes first, while it is still there; another device is current
    // before it goes, and nothing ever refreshes without a device.
    void removeCurrentModified_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("save") << int(MessageService::IdYes);
        QTest::newRow("drop") << int(MessageService::IdNo);
    }

    void removeCurrentModified()
    {
        QFETCH(int, answer);
        auto form = makeForm(2);
        ClassOrvanta *first = Devices::Orva().Item(1);
        ClassOrvanta *second = Devices::Orva().Item(2);
        const QString firstKey = first->Key();
        form->selectNode(form->rootNode()->child(1));
        QCOMPARE(CurrentOrva(), second);
        second->setNotes("changed");
        QVERIFY(second->SoftwareModifiedFlag());

        // Forgets caption refreshes from building the form and selecting the node, so only the
        // removal is counted.
        host->captionsWithoutDevice = 0;
        // A separate file for each answer keeps the two rows apart in the shared directory.
        host->savePath = dir.filePath(QString("removed%1.Orva").arg(answer));
        host->devicesBefore = 2;
        // The one scripted answer is used by the save question.
        MessageService::setScriptedAnswers({answer});
        form->CommandRemove->click();

        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(messageText(0), QString("Unnamed from device Orvanta2 has been modified.\r\n\r\nSave changes?"));
        QCOMPARE(host->questionsWhilePresent, 1);
        // The file exists only if the answer was to save.
        QCOMPARE(QFile::exists(host->savePath), answer == MessageService::IdYes);
        if (answer == MessageService::IdYes)
            QVERIFY(host->stillThereAtSave);
        QCOMPARE(Devices::Orva().Count(), 1);
        QCOMPARE(CurrentDevice.toString(), firstKey);
        QCOMPARE(CurrentOrva(), first);
        QCOMPARE(form->rootNode()->childCount(), 1);
        QCOMPARE(FormNetwork::nodeKey(form->TreeViewNetwork->currentItem()), firstKey);
        QCOMPARE(form->TextNetworkAddress->text(), QString("1"));
        QVERIFY(!form->CommandRemove->isEnabled());
        QCOMPARE(host->captionsWithoutDevice, 0);
    }

    // Names: an unchanged or taken name is refused; another letter case is
    // a different name.
    void rename()
    {
        auto form = makeForm(2);
        form->selectNode(form->rootNode()->child(1));
        ClassOrvanta *second = Devices::Orva().Item(2);
        // Its own current name counts as taken and gives the name-taken message.
        QVERIFY(!form->renameSelected("Orvanta2"));
        QCOMPARE(messageText(0), NameTakenMessage);
        QVERIFY(!form->renameSelected("Orvanta1"));
        QVERIFY(!form->renameSelected(QString()));
        // The three refusals above give two messages in all.
        QCOMPARE(MessageService::records().size(), 2);
        QCOMPARE(second->Name(), QString("Orvanta2"));
        // The check for names is case-sensitive, so this differs from "Orvanta1".
        QVERIFY(form->renameSelected("ORVANTA1"));
        QCOMPARE(second->Name(), QString("ORVANTA1"));
        QCOMPARE(form->rootNode()->child(1)->text(0), QString("ORVANTA1"));
        QVERIFY(second->SoftwareModifiedFlag());
        // The root is never renamed.
        form->selectNode(form->rootNode());
        QVERIFY(!form->renameSelected("Server"));
        QCOMPARE(form->rootNode()->text(0), QString("PC"));
    }

    // Close only hides; the same tree is there when shown again.
    void closeHides()
    {
        auto form = makeForm(2);
        form->show();
        // Close only hides the form, so it keeps its tree and its state.
        form->CommandClose->click();
        QVERIFY(form->isHidden());
        form->show();
        QCOMPARE(form->rootNode()->childCount(), 2);
    }
};

// Creates the application object the widgets need and runs each private slot, with init and
// cleanup around every test.
QTEST_MAIN(TestNetwork)
#include "tst_network.moc"
