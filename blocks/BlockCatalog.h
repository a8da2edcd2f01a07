#pragma once

#include "blocks/BlockDescription.h"

#include <QString>
#include <QVector>

// The one home of the block windows' facts: every block window of the
// program, in Blocks menu order. The Blocks menu, Debug > Show All, the
// parent-block lookup, the window registration and the window tests all read
// this table.
namespace BlockCatalog {

const QVector<BlockDescription> &all();
// The window of that form name, or nullptr.
const BlockDescription *find(const QString &formName);

// A block window and one of its instances.
struct Instance
{
    const BlockDescription *desc = nullptr;
    int number = 0;
    bool isValid() const { return desc != nullptr; }
};
// The window that shows the tags of a block name as the factory table spells
// it (compared exactly): a single window's block name, or a numbered
// window's instance caption ("Analog Input 3", "Threshold A"). Invalid for
// any other name, "Internal Links" included.
Instance forBlockName(const QString &blockName);

// Sub-menus of the Blocks menu by their caption path ("&Inputs/&Analog
// Inputs"): the object name of the menu.
QString subMenuName(const QStringList &path);

// The windows Debug > Show All opens, in its order.
QVector<Instance> showAllOrder();

} // namespace BlockCatalog
