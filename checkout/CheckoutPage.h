#pragma once

#include "checkout/CheckoutPageDescription.h"
#include "ui/FormCatalog.h"

#include <QHash>
#include <QTimer>
#include <QVector>
#include <QWidget>

class ClassOrvanta;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WindowHost;

// A checkout test page: the rows of its CheckoutPageDescription (a name label
// tagged with its parameter and a value box each), its frames and option
// groups, refreshed from the current device every 500 ms once loaded. Its
// load applies the page's preset file, sets the captions and tooltips and
// selects the page's first test levels; a click or Enter on a value box
// opens the value entry; Close unloads it, and the unload lets the launcher
// start its page steps again. A page with rules of its own is a subclass
// that overrides the hooks and reaches rows by their names.
class CheckoutPage : public QWidget
{
    Q_OBJECT
public:
    CheckoutPage(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent = nullptr);

    // The catalog entry of a page: the class built, then loaded.
    template <class Page>
    static FormCatalog::Entry entry(const CheckoutPageDescription &desc)
    {
        FormCatalog::Entry e;
        e.create = [&desc](QWidget *parent, WindowHost &host, int) -> QWidget * {
            auto *page = new Page(desc, host, parent);
            page->Form_Load();
            return page;
        };
        return e;
    }

    const CheckoutPageDescription &desc() const { return m_desc; }

    // The load: preset file, captions and tooltips, refresh, first selections.
    void Form_Load();
    // One tick of the refresh timer.
    void RefreshScreen();
    // Selects option k of a group (its write, then the page's hook), as a
    // click on it does.
    void selectOption(int group, int k);

    // Controls, by the names the pages and tests know them by.
    QVector<QLabel *> Label1;
    QVector<QLineEdit *> Text1;
    QPushButton *CommandClose = nullptr;
    QLabel *Instructions = nullptr;
    QTimer TimerUpdateScreen;

    // A row by its name: its index, name label, value box and tag. A name
    // the page's entry lacks stops the program, so any test of the page
    // catches a typo.
    int row(const QString &name) const;
    QLabel *label(const QString &name) const;
    QLineEdit *box(const QString &name) const;
    int tag(const QString &name) const;
    QGroupBox *frame(const QString &name) const { return m_frames.value(name); }
    // Option k of a group.
    QRadioButton *option(int group, int k) const;
    // The last state (ParamStateCode) a row showed.
    qint32 rowState(int row) const { return m_states.value(row, 0); }

protected:
    WindowHost &host() const { return m_host; }
    ClassOrvanta *device() const;
    // Where a page puts controls of its own: beside the row of a column's
    // line (cell 2 of that line), or anywhere in the column.
    QGridLayout *columnGrid(int column);
    QGridLayout *frameGrid(const QString &name);

    // Hooks.
    virtual void initialSelections() {}
    virtual void optionChosen(int group, int k) { (void)group; (void)k; }
    virtual void refreshOwn(ClassOrvanta &device) { (void)device; }
    virtual void unloadOwn() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillEmptyLines();
    void editRow(int row);
    void closePage();

    const CheckoutPageDescription &m_desc;
    WindowHost &m_host;
    QVector<qint32> m_states;
    QHash<QString, QGroupBox *> m_frames;
    QHash<QString, QGridLayout *> m_frameGrids;
    QVector<QGridLayout *> m_columns;
    QVector<QVector<QRadioButton *>> m_options;
    int m_lastLine = -1;   // the last line of rows outside frames
    bool m_unloaded = false;
};
