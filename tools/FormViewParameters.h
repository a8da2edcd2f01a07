#pragma once

#include "tools/CompareFileEntry.h"

#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>

class ClassOrvanta;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// "View Parameters": the current device's parameters as a sortable table of
// tag, description, preset, value, file value and type, in one of three
// views: every parameter, those changed from their presets, or a comparison
// with a parameter file. The values, their state tooltips and colours are
// kept current every two seconds; a double-click edits a row's parameter.
// The file read for comparison stays for the rest of the program's run.
class FormViewParameters : public QWidget
{
    Q_OBJECT
public:
    // mode: the view to start in (0 all, 1 changed from defaults, 2 compare).
    explicit FormViewParameters(int mode, QWidget *parent = nullptr);
    ~FormViewParameters() override;

    static constexpr const char *Caption = "View Parameters";
    static constexpr const char *HelpTopic = "List All Parameters.htm";
    static constexpr int RefreshInterval = 2000;   // ms

    // The list's columns.
    enum Column : int { ColumnTag, ColumnDescription, ColumnPreset, ColumnValue, ColumnFile, ColumnType };

    // The view the option buttons select: 0 all, 1 changed, 2 compare.
    int currentMode() const;
    // Builds the list of a view (hourglass meanwhile). The compare view
    // without a file read keeps the rows there are.
    void BuildList(int mode);
    // One tick of the refresh: values, tooltips and colours of the rows.
    void RefreshParameterValues();
    // Reads a parameter file into the comparison snapshot; false (the
    // failure shown, nothing changed) when it cannot be read.
    bool LoadComparisonFile(const QString &path);
    // "&File...": chooses a file, reads it and shows the compare view.
    void CommandFile_Click();
    // A click on a column header.
    void ColumnHeader_Click(int column);
    // A double-click on the list: edits the last clicked row's parameter.
    void ListView1_DblClick();

    // The sort order in force (before any click: Tag, ascending).
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The comparison snapshot, indexed by tag, and whether a file was read.
    static const QVector<CompareFileEntry> &CompareFile();
    static bool CompareFileLoaded();
    // Forgets the snapshot (tests).
    static void ForgetCompareFile();

    // The open-file dialog for the comparison file ("Open Orva File For
    // Comparison"), given the folder and file name to start with; answers
    // the chosen path, or an empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &directory, const QString &fileName)>;
    FileChooser chooseFile;
    // Edits one parameter of the current device (the value-entry dialog).
    std::function<void(int tag)> editParameter;
    // Shows the window's help topic.
    std::function<void(QWidget *window, const QString &topic)> showHelp;

    QTreeWidget *ListView1 = nullptr;
    QLabel *LabelTotal = nullptr;
    QRadioButton *OptionView[3] = {};
    QCheckBox *CheckHideLinkedDestinations = nullptr;
    QCheckBox *CheckShowOnlyDifferences = nullptr;
    QPushButton *CommandFile = nullptr;
    QPushButton *CommandPrint = nullptr;
    QPushButton *CommandClose = nullptr;
    QTimer TimerUpdate;
    QTreeWidgetItem *ClickedItem = nullptr;

signals:
    // "&Print...": the main window's print command.
    void printRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyEnabling(int mode);
    void setTotal();
    void closeWindow();
    void showFailureOnce(const QString &description, QString &lastShown);
    void TimerUpdate_Timer();

    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_refreshFailure;
};
