#pragma once

#include "blocks/BlockCatalog.h"
#include "blocks/BlockDescription.h"
#include "model/ParamLinks.h"
#include "ui/FormCatalog.h"

#include <QAnyStringView>
#include <QTimer>
#include <QVector>
#include <QWidget>

class BlockDiagram;
class QDrag;
class ClassOrvanta;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class SwitchPicture;
class WindowHost;

// A block window: the rows of its BlockDescription (a tagged name label and a
// locked value box each), refreshed from the current device every 500 ms;
// a click or Enter on a value edits it through the value-entry dialog; Help
// and F1 from any control show the window's topic; Close; drag-and-drop
// linking with the link pop-up menu on the name labels and the link icon;
// switch pictures; the "I/O Tutorant..." button. A window with a drawing or
// rules of its own is a subclass that lays its rows over a BlockDiagram and
// overrides the hooks.
class BlockWindow : public QWidget
{
    Q_OBJECT
public:
    BlockWindow(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    // A generic window of the desc; nullptr for a number a numbered window
    // has not (a single window takes no number).
    static QWidget *create(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent);

    // The catalog entry of a block window: the generic window, or a subclass
    // with the constructor (desc, host, instance, parent).
    template <class Window = BlockWindow>
    static FormCatalog::Entry entry(const QString &formName)
    {
        const BlockDescription *desc = BlockCatalog::find(formName);
        FormCatalog::Entry e;
        e.create = [desc](QWidget *parent, WindowHost &host, int instance) -> QWidget * {
            if (!desc || (desc->numbered && !desc->hasInstance(instance)))
                return nullptr;
            return new Window(*desc, host, desc->numbered ? instance : 0, parent);
        };
        e.helpTopic = desc ? desc->helpTopic : QString();
        return e;
    }

    const BlockDescription &desc() const { return m_desc; }
    int instance() const { return m_instance; }

    // Controls, by the names other windows and tests know them by.
    QVector<QLabel *> Label1;
    QVector<QLineEdit *> Text1;
    QLabel *LinkLine = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;
    QPushButton *CommandIOTutorant = nullptr;
    QTimer TimerUpdateScreen;

    // A row by its name in the catalog entry: its index, name label, value
    // box, and the tag it shows now. Windows reach their rows this way, never
    // by their place in the entry. A name the entry lacks is a fault of the
    // window's code and stops the program.
    int row(QAnyStringView name) const;
    QLabel *label(QAnyStringView name) const { return Label1.at(row(name)); }
    QLineEdit *box(QAnyStringView name) const { return Text1.at(row(name)); }
    int tag(QAnyStringView name) const { return rowTag(row(name)); }

    // The tag a row shows now (Label1(i).Tag) and its last state (Text1(i).Tag).
    int rowTag(int row) const { return m_tags.value(row, -1); }
    qint32 rowState(int row) const { return m_states.value(row, 0); }
    SwitchPicture *switchPicture(const QString &name) const;

    // One tick of the refresh timer.
    void RefreshBlockValues();
    // The drag a name label (or the link icon, row -1) would start now, or
    // nullptr when it starts none.
    QMimeData *dragData(int row) const;
    // The drag of a row's name label (-1: the link icon) with its pictures:
    // "LinkArrow" where a drop links, "LinkArrowNo" where it does not, and
    // "DragOverWatch" over a watch list (which takes it as a move); nullptr
    // where no drag starts.
    QDrag *newDrag(int row);
    // What a left or right mouse button does on a name label (row -1: the link icon).
    void LinkMouseDown(int row, int button, const QPoint &globalPos);
    void CommandIOTutorant_Click();

protected:
    WindowHost &host() const { return m_host; }
    // The window's own drawing and texts, after the rows (refresh step 4).
    virtual void refreshOwn(ClassOrvanta &device) { (void)device; }
    // A switch picture whose rule is the window's own.
    virtual void actuateOwnSwitch(const SwitchPictureDescription &picture, ClassOrvanta &device)
    {
        (void)picture;
        (void)device;
    }
    // Places the rows, link icon and buttons; the generic window stacks the
    // rows in columns.
    virtual void layoutControls();
    BlockDiagram *diagram();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ClassOrvanta *device() const;
    int rowOf(QObject *control) const;          // -1 for the link icon, -2 for none
    int targetTag(int row) const;
    void editRow(int row);
    void showHelp();
    void actuateSwitch(const SwitchPictureDescription &picture);
    bool linkEvent(int row, QEvent *event);

    const BlockDescription &m_desc;
    WindowHost &m_host;
    int m_instance = 0;
    QVector<int> m_tags;
    QVector<qint32> m_states;
    QVector<SwitchPicture *> m_pictures;
    BlockDiagram *m_diagram = nullptr;
    int m_dragAction = 0;
};
