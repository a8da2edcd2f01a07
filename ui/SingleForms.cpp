/*
 * Keeps one instance per catalog window name in a hash of guarded pointers. The instance is
 * created through its catalog entry on the first get and registered with Forms. The pointer clears
 * when its window is destroyed, so a released window is created again on the next get.
 */
#include "ui/SingleForms.h"

#include "ui/FormCatalog.h"
#include "ui/WindowHelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>

SingleForms::SingleForms(QMdiArea *area, QWidget *parent, WindowHost &host)
    : m_area(area), m_parent(parent), m_host(host)
{
}

QWidget *SingleForms::find(const QString &formName) const
{
    return m_forms.value(formName);
}

QWidget *SingleForms::get(const QString &formName, int instance)
{
    if (QWidget *existing = find(formName))
        return existing;
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    if (!entry)
        return nullptr;
    QWidget *form = entry->create(m_parent, m_host, instance);
    if (!form)
        return nullptr;
    if (entry->child) {
        QMdiSubWindow *sub = m_area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose, !entry->keepOnClose);
        sub->hide();
    }
    Forms::add(form);
    m_forms.insert(formName, form);
    return form;
}
