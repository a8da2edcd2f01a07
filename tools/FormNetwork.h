#pragma once

#include <QWidget>

class QCheckBox;
class WindowHost;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Network": the drives of the serial line as a tree under "PC", one node
// per device keyed by the device's Key. The selected node's device is the
// program's current device; the side panel edits its address, scan flag and
// parameter count, and the buttons add and remove devices. One instance is
// shared: Close and Esc only hide it.
class FormNetwork : public QWidget
{
    Q_OBJECT
public:
    explicit FormNetwork(WindowHost &host, QWidget *parent = nullptr);

    static constexpr const char *HelpTopic = "Network.htm";
    static constexpr const char *RootKey = "Root";

    // Applies the selected node: its device becomes current (the first
    // device for the root), the side panel shows it, Remove follows the
    // rules, and the caption is refreshed.
    Q_INVOKABLE void TreeViewNetwork_Click();

    // Device key of a node ("Root" for the root).
    static QString nodeKey(const QTreeWidgetItem *node);
    QTreeWidgetItem *nodeForKey(const QString &key) const;
    QTreeWidgetItem *rootNode() const;

    // Selects a node and applies it, as a click on it does.
    void selectNode(QTreeWidgetItem *node);

    // The checks of the two entry boxes, run when a box with a typed value
    // loses the focus; true when the value was stored (or nothing was typed).
    bool TextNetworkAddress_Validate();
    bool TextParameterCount_Validate();

    // Renames the selected device as an edit of its node's text ending with
    // the text does; false when the name was refused (the node keeps its text).
    bool renameSelected(const QString &text);

    void CommandAdd_Click();
    void CommandRemove_Click();
    void CommandClose_Click();
    void CommandFindDevices_Click();

    QTreeWidget *TreeViewNetwork = nullptr;
    QLabel *LabelNetworkAddress = nullptr;
    QLineEdit *TextNetworkAddress = nullptr;
    QCheckBox *CheckAutoSetParamCount = nullptr;
    QLabel *LabelParameterCount = nullptr;
    QLineEdit *TextParameterCount = nullptr;
    QCheckBox *CheckEnabled = nullptr;
    QPushButton *CommandFindDevices = nullptr;
    QPushButton *CommandAdd = nullptr;
    QPushButton *CommandRemove = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;

    bool AddressChanged = false;
    bool ParamCountChanged = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildTree();
    QTreeWidgetItem *addDeviceNode(const QString &key, const QString &name);
    bool online() const;
    bool deviceSelected() const;
    void CheckEnabled_Click();
    void CheckAutoSetParamCount_Click();
    void hideWindow();

    WindowHost &m_host;
    bool m_applying = false;
    bool m_validating = false;
    // A change of Scan Enabled is under way (it may wait for a window that
    // holds the drive to end its work first).
    bool m_changingEnabled = false;
};
