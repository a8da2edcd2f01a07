#pragma once

#include "checkout/CheckoutPageDescription.h"

#include <QString>
#include <QVector>

// The one home of the checkout test pages' facts, in launcher step order.
// The registration, the pages and their tests all read this table.
namespace CheckoutCatalog {

const QVector<CheckoutPageDescription> &all();
// The page of that form name, or nullptr.
const CheckoutPageDescription *find(const QString &formName);

} // namespace CheckoutCatalog
