/*
 * Network window: a tree with a "PC" root and one child per device from Devices::Orva(), each node
 * carrying its device key in KeyRole, beside a panel for the selected device.
 * TreeViewNetwork_Click is the hub. It sets CurrentDevice from the selection, refills the panel
 * and enables only what applies. The two text boxes are written to the device when the focus moves
 * to another control of this window, or at Close. The check boxes are written on click, and names
 * go through the rename delegate to renameSelected. m_applying suppresses the tree's own selection
 * signal while code moves the selection, so the panel is refreshed once afterwards. m_validating
 * and m_changingEnabled stop re-entry while a message box or a slow change is under way.
 */
#include "tools/FormNetwork.h"

#include "ui/AppSettings.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/FormCatalog.h"
#include "ui/WindowHelpers.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Device nodes hold their device key in this role, and the root holds RootKey.
constexpr int KeyRole = Qt::UserRole;

// Ends a node's text edit through the window's rename rules instead of
// writing the text straight into the tree (a refused name leaves the node as
// it was; an unchanged text is checked too).
class RenameDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the tree, so it goes when the tree does.
    RenameDelegate(FormNetwork *form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        (void)model;
        (void)index;
        // renameSelected acts on the tree's current item and sets the node's text itself when the
        // name is accepted. Nothing is written through model or index.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            m_form->renameSelected(line->text());
    }

private:
    FormNetwork *m_form;
};

// Sets a flag on the way in and clears it on the way out.
class Guard
{
public:
    // The flag is set for the life of the guard and cleared on any exit, including an early return
    // or an exception.
    explicit Guard(bool &flag) : m_flag(flag) { m_flag = true; }
    // The flag is set to false, not to the value it had before, so two guards on one flag must not
    // nest.
    ~Guard() { m_flag = false; }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    bool &m_flag;
};

} // namespace

FormNetwork::FormNetwork(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("FormNetwork"));
    setWindowTitle(QStringLiteral("Network"));
    setMinimumSize(420, 300);

    TreeViewNetwork = new QTreeWidget(this);
    TreeViewNetwork->setObjectName(QStringLiteral("TreeViewNetwork"));
    TreeViewNetwork->setColumnCount(1);
    TreeViewNetwork->header()->hide();
    TreeViewNetwork->setRootIsDecorated(true);
    TreeViewNetwork->setSelectionMode(QAbstractItemView::SingleSelection);
    // A name is edited with the platform's edit key or a click on the already selected node.
    TreeViewNetwork->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    TreeViewNetwork->setItemDelegate(new RenameDelegate(this, TreeViewNetwork));
    // The filter acts on key releases in the tree: arrows refresh the panel and Delete removes a
    // device.
    TreeViewNetwork->installEventFilter(this);

    const QString addressTip = QStringLiteral("The address of the device on the network.");
    LabelNetworkAddress = new QLabel(QStringLiteral("&Network Address"), this);
    LabelNetworkAddress->setToolTip(addressTip);
    TextNetworkAddress = new QLineEdit(this);
    TextNetworkAddress->setObjectName(QStringLiteral("TextNetworkAddress"));
    LabelNetworkAddress->setBuddy(TextNetworkAddress);
    CheckAutoSetParamCount = new QCheckBox(QStringLiteral("Auto set Parameter Count"), this);
    CheckAutoSetParamCount->setObjectName(QStringLiteral("CheckAutoSetParamCount"));
    LabelParameterCount = new QLabel(QStringLiteral("&Parameter Count"), this);
    LabelParameterCount->setToolTip(QStringLiteral("The total number of parameters in the device"));
    TextParameterCount = new QLineEdit(this);
    TextParameterCount->setObjectName(QStringLiteral("TextParameterCount"));
    LabelParameterCount->setBuddy(TextParameterCount);
    CheckEnabled = new QCheckBox(QStringLiteral("Scan &Enabled"), this);
    CheckEnabled->setObjectName(QStringLiteral("CheckEnabled"));
    CheckEnabled->setToolTip(QStringLiteral("Determines if Dravix scans the network device when online."));

    const auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    CommandFindDevices = button("CommandFindDevices", QStringLiteral("&Find Devices..."), QStringLiteral("Search for devices on the network"));
    // Offered only where the device search is built.
    CommandFindDevices->setEnabled(FormCatalog::has(QStringLiteral("FormFindNetworkDevices")));
    CommandAdd = button("CommandAdd", QStringLiteral("&Add"), QStringLiteral("Add a new device to the network."));
    CommandRemove = button("CommandRemove", QStringLiteral("&Remove"), QStringLiteral("Remove the currently selected device from the network."));
    CommandClose = button("CommandClose", QStringLiteral("Close"), QStringLiteral("Close the network window."));
    CommandHelp = button("CommandHelp", QStringLiteral("Help"), QStringLiteral("Display Help"));

    auto *panel = new QVBoxLayout;
    panel->addWidget(LabelNetworkAddress);
    panel->addWidget(TextNetworkAddress);
    panel->addWidget(CheckAutoSetParamCount);
    panel->addWidget(LabelParameterCount);
    panel->addWidget(TextParameterCount);
    panel->addWidget(CheckEnabled);
    panel->addSpacing(8);
    for (QPushButton *b : {CommandFindDevices, CommandAdd, CommandRemove, CommandClose, CommandHelp})
        panel->addWidget(b);
    panel->addStretch();
    auto *side = new QWidget(this);
    side->setLayout(panel);
    side->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(TreeViewNetwork, 1);
    layout->addWidget(side);

    connect(TreeViewNetwork, &QTreeWidget::itemClicked, this, [this] { TreeViewNetwork_Click(); });
    // Any other change of the selection (keys, the tree's own moves) is
    // followed too, so the panel and the buttons always act on the selected node.
    connect(TreeViewNetwork, &QTreeWidget::currentItemChanged, this, [this] {
        // While code moves the selection under the m_applying guard, this signal is ignored; the
        // code calls TreeViewNetwork_Click itself once the guard is gone.
        if (!m_applying)
            TreeViewNetwork_Click();
    });
    // textEdited fires only on typing, not on setText, so refilling the panel never marks a box as
    // changed.
    connect(TextNetworkAddress, &QLineEdit::textEdited, this, [this] { AddressChanged = true; });
    connect(TextParameterCount, &QLineEdit::textEdited, this, [this] { ParamCountChanged = true; });
    // The filter checks these boxes when the focus moves off them.
    TextNetworkAddress->installEventFilter(this);
    TextParameterCount->installEventFilter(this);
    connect(CheckEnabled, &QCheckBox::clicked, this, [this] { CheckEnabled_Click(); });
    connect(CheckAutoSetParamCount, &QCheckBox::clicked, this, [this] { CheckAutoSetParamCount_Click(); });
    connect(CommandFindDevices, &QPushButton::clicked, this, [this] { CommandFindDevices_Click(); });
    connect(CommandAdd, &QPushButton::clicked, this, [this] { CommandAdd_Click(); });
    connect(CommandRemove, &QPushButton::clicked, this, [this] { CommandRemove_Click(); });
    connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    const auto showHelp = [this] { m_host.showHelp(this, QLatin1String(HelpTopic)); };
    connect(CommandHelp, &QPushButton::clicked, this, showHelp);
    InstallHelpKey(this, showHelp);

    buildTree();
    // The labels' tool tips go to their boxes.
    TextNetworkAddress->setToolTip(LabelNetworkAddress->toolTip());
    TextParameterCount->setToolTip(LabelParameterCount->toolTip());
    if (CurrentDevice.toString() == QLatin1String("0"))
        CurrentDevice = 1;
}

bool FormNetwork::online() const
{
    return m_host.isOnline();
}

void FormNetwork::buildTree()
{
    {
        Guard applying(m_applying);
        // Clearing the tree and setting the root as current both emit currentItemChanged, which
        // the guard mutes.
        TreeViewNetwork->clear();
        auto *root = new QTreeWidgetItem(TreeViewNetwork, QStringList(QStringLiteral("PC")));
        root->setData(0, KeyRole, QLatin1String(RootKey));
        root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
        // The root can be selected but not renamed; device nodes also get the editable flag.
        root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const QList<ClassOrvanta *> devices = Devices::Orva().devices();
        // The nodes follow the order of Devices::Orva().devices().
        for (const ClassOrvanta *device : devices)
            addDeviceNode(device->Key(), device->Name());
        root->setExpanded(true);
        TreeViewNetwork->setCurrentItem(root);
    }
    TreeViewNetwork_Click();
}

QTreeWidgetItem *FormNetwork::addDeviceNode(const QString &key, const QString &name)
{
    // The root must already exist: buildTree creates it before adding any device node.
    auto *node = new QTreeWidgetItem(rootNode(), QStringList(name));
    node->setData(0, KeyRole, key);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return node;
}

QString FormNetwork::nodeKey(const QTreeWidgetItem *node)
{
    // A null node gives an empty key.
    return node ? node->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem *FormNetwork::rootNode() const
{
    // The root is the only top-level item.
    return TreeViewNetwork->topLevelItem(0);
}

QTreeWidgetItem *FormNetwork::nodeForKey(const QString &key) const
{
    QTreeWidgetItem *root = rootNode();
    if (!root)
        return nullptr;
    // RootKey maps to the root; any other key is looked for among the root's children, and an
    // unknown key gives nullptr.
    if (key == QLatin1String(RootKey))
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (nodeKey(root->child(i)) == key)
            return root->child(i);
    return nullptr;
}

bool FormNetwork::deviceSelected() const
{
    const QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    // False when nothing is current or when the root is.
    return node && node != rootNode();
}

void FormNetwork::selectNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    {
        Guard applying(m_applying);
        TreeViewNetwork->setCurrentItem(node);
    }
    TreeViewNetwork_Click();
}

void FormNetwork::TreeViewNetwork_Click()
{
    QTreeWidgetItem *root = rootNode();
    QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    // With no current item, the root is treated as the selection.
    if (!node)
        node = root;
    ClassOrvanta *device = nullptr;
    // A key that Item does not know leaves device null, and the panel is then cleared as for the
    // root.
    if (node && node != root) {
        CurrentDevice = nodeKey(node);
        device = Devices::Orva().Item(CurrentDevice);
    } else if (root && root->childCount() > 0) {
        CurrentDevice = nodeKey(root->child(0));
    }

    // What is shown replaces anything typed and not yet stored.
    AddressChanged = false;
    ParamCountChanged = false;
    if (device) {
        TextNetworkAddress->setText(QString::number(device->NetworkAddress()));
        CheckEnabled->setChecked(device->Enabled());
        CheckAutoSetParamCount->setChecked(device->AutoSetParamCount());
        TextParameterCount->setText(QString::number(device->ParamCountHardware()));
        for (QWidget *w : std::initializer_list<QWidget *>{TextNetworkAddress, LabelNetworkAddress, CheckEnabled, CheckAutoSetParamCount})
            w->setEnabled(true);
        // The count box can be typed into only while the automatic count is off.
        TextParameterCount->setEnabled(!device->AutoSetParamCount());
        LabelParameterCount->setEnabled(!device->AutoSetParamCount());
        // This matches CommandRemove_Click's guard: offline only, and with at least two devices so
        // that one always remains.
        CommandRemove->setEnabled(!online() && root && root->childCount() >= 2);
    } else {
        TextNetworkAddress->clear();
        TextParameterCount->clear();
        for (QWidget *w : std::initializer_list<QWidget *>{TextNetworkAddress, LabelNetworkAddress, TextParameterCount, LabelParameterCount,
                                                           CheckEnabled, CheckAutoSetParamCount, CommandRemove})
            w->setEnabled(false);
    }

    // The caption is refreshed because the current device may have changed.
    m_host.updateCaption();
}

bool FormNetwork::TextNetworkAddress_Validate()
{
    // Nothing was typed since the panel was filled, so there is nothing to store.
    if (!AddressChanged)
        return true;
    // A message or a refocus during a check loses the focus again and brings the filter back here.
    // Returning false stops that second run.
    if (m_validating)
        return false;
    Guard validating(m_validating);
    const auto refuse = [this] {
        TextNetworkAddress->setFocus();
        return false;
    };
    // The root, or a key with no device, has no address to store.
    ClassOrvanta *device = deviceSelected() ? CurrentOrva() : nullptr;
    if (!device)
        return true;
    // ValidateNumericText checks the range 1 to 255 before conversion.
    if (!ValidateNumericText(TextNetworkAddress, QStringLiteral("Network Address"), 1, 255))
        return refuse();
    quint8 address = 0;
    try {
        address = AppSettings::ToByte(TextNetworkAddress->text());
    } catch (const std::exception &) {
        return refuse();
    }
    // The edited device is skipped, so re-entering its own address passes. For example, with A at
    // 5 and B at 7, typing 7 on A is refused while typing 5 is accepted.
    for (const ClassOrvanta *other : Devices::Orva().devices()) {
        if (other != device && other->NetworkAddress() == address) {
            ::ShowMessage(QStringLiteral("A device with the Network Address you specified already exists. Specify a different address."),
                          48, ProgramTitle);
            return refuse();
        }
    }
    // If setNetworkAddress throws an AppError, its description is shown and the focus returns to
    // the box.
    try {
        device->setNetworkAddress(address);
    } catch (const AppError &e) {
        ::ShowMessage(e.description(), 0, QString());
        return refuse();
    }
    // The flag is cleared only after the value is stored, so a refused value is checked again at
    // Close.
    AddressChanged = false;
    return true;
}

bool FormNetwork::TextParameterCount_Validate()
{
    if (!ParamCountChanged)
        return true;
    if (m_validating)
        return false;
    Guard validating(m_validating);
    const auto refuse = [this] {
        TextParameterCount->setFocus();
        return false;
    };
    ClassOrvanta *device = deviceSelected() ? CurrentOrva() : nullptr;
    if (!device)
        return true;
    // The upper bound is the device's own ParamCountSoftware().
    if (!ValidateNumericText(TextParameterCount, QStringLiteral("Parameter Count"), 1, device->ParamCountSoftware()))
        return refuse();
    try {
        device->setParamCountHardware(AppSettings::ToInteger(TextParameterCount->text()));
    } catch (const AppError &e) {
        ::ShowMessage(e.description(), 0, QString());
        return refuse();
    }
    ParamCountChanged = false;
    return true;
}

bool FormNetwork::renameSelected(const QString &text)
{
    QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    // Neither the root nor an empty selection can be renamed.
    if (!node || node == rootNode())
        return false;
    ClassOrvanta *device = Devices::Orva().Item(nodeKey(node));
    // An empty name is refused silently, and the node keeps its text.
    if (!device || text.isEmpty())
        return false;
    // Names must be unique among devices; a name that is already taken brings a message, and
    // nothing changes.
    if (Devices::Orva().findByName(text)) {
        ::ShowMessage(QStringLiteral("A device with the name you specified already exists. Specify a different name."), 48, ProgramTitle);
        return false;
    }
    // The device is renamed first, then the node.
    device->setName(text);
    node->setText(0, text);
    return true;
}

void FormNetwork::CheckEnabled_Click()
{
    // Clicks on the root, or on a box that is disabled, are ignored.
    if (!deviceSelected() || !CheckEnabled->isEnabled())
        return;
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    // Turning the scan off may first wait for the drive to end what a window
    // holds it in; a click meanwhile changes nothing, and the box then shows
    // what the drive's setting became.
    if (m_changingEnabled) {
        CheckEnabled->setChecked(device->Enabled());
        return;
    }
    {
        Guard changing(m_changingEnabled);
        device->setEnabled(CheckEnabled->isChecked());
    }
    // The selection may have moved while setEnabled ran. The box is synced only if the same device
    // is still selected.
    if (deviceSelected() && CurrentOrva() == device)
        CheckEnabled->setChecked(device->Enabled());
}

void FormNetwork::CheckAutoSetParamCount_Click()
{
    if (!deviceSelected())
        return;
    const bool automatic = CheckAutoSetParamCount->isChecked();
    // The choice is stored on the device at once, not at Close.
    if (ClassOrvanta *device = CurrentOrva())
        device->setAutoSetParamCount(automatic);
    TextParameterCount->setEnabled(!automatic);
    LabelParameterCount->setEnabled(!automatic);
}

void FormNetwork::CommandAdd_Click()
{
    if (!AddNewDevice()) {
        ::ShowMessage(QStringLiteral("Error. Device not added"), 48, ProgramTitle);
        return;
    }
    // Item is asked for number Count(); if it returns null, the tree is left unchanged.
    const int count = Devices::Orva().Count();
    ClassOrvanta *device = Devices::Orva().Item(count);
    if (!device)
        return;
    QTreeWidgetItem *node = addDeviceNode(device->Key(), device->Name());
    // selectNode moves the selection under the guard and then refills the panel for the new
    // device.
    selectNode(node);
    TreeViewNetwork->setFocus();
    CommandRemove->setEnabled(true);
}

void FormNetwork::CommandRemove_Click()
{
    QTreeWidgetItem *root = rootNode();
    QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    // The root and the last device are never removed, and nothing is while online.
    if (!root || !node || node == root || root->childCount() < 2 || online())
        return;
    const QString key = nodeKey(node);
    ClassOrvanta *device = Devices::Orva().Item(key);
    const int position = root->indexOfChild(node);
    // The neighbour that becomes current is the next sibling, or the previous one for the last
    // node. With A, B, C: removing C selects B, and removing A selects B. At least two children
    // are guaranteed by the check above.
    QTreeWidgetItem *next = root->child(position + 1 < root->childCount() ? position + 1 : position - 1);
    if (device) {
        // The save question comes while the device is still there and current.
        if (device->SoftwareModifiedFlag() && !CheckoutMode) {
            CurrentDevice = key;
            modelHost().promptToSaveChanges(*device);
        }
        // Another device is current before this one goes, so nothing that
        // refreshes meanwhile reaches a removed device.
        CurrentDevice = nodeKey(next);
        try {
            // A failed Remove is reported, and the node below is still taken out of the tree.
            Devices::Orva().Remove(key);
        } catch (const AppError &e) {
            ::ShowMessage(e.description(), 0, QString());
        }
    }
    {
        // The current item is moved before the delete, so the deleted node is never current; the
        // guard mutes both selection signals.
        Guard applying(m_applying);
        TreeViewNetwork->setCurrentItem(next);
        delete node;
    }
    // The panel is refilled for the neighbour, with Remove re-enabled or not according to the new
    // count.
    TreeViewNetwork_Click();
    TreeViewNetwork->setFocus();
}

void FormNetwork::CommandClose_Click()
{
    // A value typed and not yet stored is checked first, as leaving its box would.
    if (!TextNetworkAddress_Validate() || !TextParameterCount_Validate())
        return;
    // Close hides the window rather than closing it, so the window and its tree are kept.
    hideWindow();
}

void FormNetwork::hideWindow()
{
    // Inside a workspace the sub-window is hidden, so no empty frame remains.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->hide();
    else
        hide();
}

void FormNetwork::CommandFindDevices_Click()
{
    // The device search lists what answers on the line; it is a window of its own.
    const FormCatalog::Entry *entry = FormCatalog::find(QStringLiteral("FormFindNetworkDevices"));
    if (!entry)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *search = entry->create(this, m_host, 0);
    QApplication::restoreOverrideCursor();
    // A dialog runs modally and is deleted once exec returns; any other widget is shown without
    // waiting and deletes itself when closed.
    if (auto *dialog = qobject_cast<QDialog *>(search)) {
        dialog->exec();
        delete dialog;
    } else if (search) {
        search->setAttribute(Qt::WA_DeleteOnClose);
        search->show();
    }
}

bool FormNetwork::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == TextNetworkAddress || watched == TextParameterCount)) {
        // Checked when the focus moves to another control of this window
        // (not when another window or a message takes it).
        QWidget *to = QApplication::focusWidget();
        if (to && to != watched && isAncestorOf(to)) {
            if (watched == TextNetworkAddress)
                TextNetworkAddress_Validate();
            else
                TextParameterCount_Validate();
        }
    } else if (watched == TreeViewNetwork && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Arrow keys refresh the panel after the tree has moved its selection.
            TreeViewNetwork_Click();
            break;
        case Qt::Key_Delete:
            // Delete follows the same rules as the Remove button, because it acts only while that
            // button is enabled.
            if (CommandRemove->isEnabled())
                CommandRemove_Click();
            break;
        default:
            break;
        }
    }
    // No event is consumed; the tree and the boxes still handle every event themselves.
    return QWidget::eventFilter(watched, event);
}

void FormNetwork::keyPressEvent(QKeyEvent *event)
{
    // Close is both the default and the cancel button.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            // Return or Enter on a focused button of this window presses that button; Escape, and
            // Return anywhere else, go to Close.
            if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()); b && isAncestorOf(b) && event->key() != Qt::Key_Escape)
                b->click();
            else
                CommandClose_Click();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}
