/*
 * Keeps the window catalog in one function-local static hash keyed by window name, created on
 * first use.
 */
#include "ui/FormCatalog.h"

#include <QHash>

namespace FormCatalog {

namespace {
QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> table;
    return table;
}
} // namespace

const Entry *find(const QString &name)
{
    const auto &table = entries();
    const auto it = table.constFind(name);
    return it == table.constEnd() ? nullptr : &it.value();
}

void add(const QString &name, const Entry &entry)
{
    entries().insert(name, entry);
}

void addIfAbsent(const QString &name, const Entry &entry)
{
    // An existing entry is kept, so whichever entry was registered first stays.
    if (!entries().contains(name))
        entries().insert(name, entry);
}

QStringList names()
{
    // keys() come in hash order; sorting makes the list alphabetical.
    QStringList list = entries().keys();
    list.sort();
    return list;
}

} // namespace FormCatalog
