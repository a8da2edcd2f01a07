/*
 * Puts a text list under each fault word and refills it from the word's bits at each refresh.
 */
#include "checkout/FormCheckoutFaults.h"

#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Tags.h"

#include <QGridLayout>
#include <QPlainTextEdit>

FormCheckoutFaults::FormCheckoutFaults(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent)
    : CheckoutPage(desc, host, parent)
{
    // Below each fault word, its list.
    const char *const words[] = {"Present Fault Status", "Latched Fault Status"};
    for (int k = 0; k < 2; ++k) {
        auto *box = new QPlainTextEdit(this);
        box->setObjectName(QStringLiteral("TextFaultStatus(%1)").arg(k));
        box->setFixedSize(230, 170);
        const CheckoutRowDescription &r = desc.rows.at(row(QLatin1String(words[k])));
        // The list goes on line r.line + 1, spanning two columns, right below the word's row.
        columnGrid(r.column)->addWidget(box, r.line + 1, 0, 1, 2);
        TextFaultStatus << box;
    }
}

QString FormCheckoutFaults::ListAllFaults(const qint32 &Code)
{
    QString list;
    // Bit order gives list order: a word of 5 (bits 0 and 2) lists fault 0, then fault 2.
    for (int bit = 0; bit <= 9; ++bit)
        if (Code & (1 << bit))
            list += Devices::Orva().Faults(qint16(bit)) + QStringLiteral("\r\n");
    return list;
}

void FormCheckoutFaults::refreshOwn(ClassOrvanta &device)
{
    const qint32 words[] = {device.ParamValue(TagPresentFault), device.ParamValue(TagLatchedFault)};
    for (int k = 0; k < 2; ++k) {
        const QString text = ListAllFaults(words[k]);
        // The box is compared against the list with its line breaks as LF only. setPlainText runs
        // only when they differ, so an unchanged word leaves the box's scroll and selection alone.
        if (TextFaultStatus[k]->toPlainText() != QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            TextFaultStatus[k]->setPlainText(text);
    }
}
