#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class QMdiArea;
class QWidget;
class WindowHost;

// The one shared instance of each single window of the catalog. An instance
// is created hidden on first use: a child window in a sub-window of the
// workspace (released on closing, or only hidden when its entry keeps it),
// any other as a window of its own. A window released by closing is created
// again on the next use.
class SingleForms
{
public:
    SingleForms(QMdiArea *area, QWidget *parent, WindowHost &host);

    // The live instance, or nullptr.
    QWidget *find(const QString &formName) const;
    // The live instance, created (hidden) with the instance number when
    // there is none; nullptr when the catalog has no such window.
    QWidget *get(const QString &formName, int instance);

private:
    QMdiArea *m_area;
    QWidget *m_parent;
    WindowHost &m_host;
    QHash<QString, QPointer<QWidget>> m_forms;
};
