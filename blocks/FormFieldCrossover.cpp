/*
 * Draws the field crossover diagram and, at each refresh, sets its one enable switch from the text
 * of the Field Crossover Enable row. layoutControls builds the generator box, its three input
 * rows, the switch and the output row, and stores the switch's diagram index in m_switch.
 * refreshOwn and enableSwitchContact both use that index.
 */
#include "blocks/FormFieldCrossover.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/DiagramParts.h"
#include "blocks/SwitchPicture.h"

#include <QLineEdit>

namespace {


// The generator box and the frame that holds the enable switch and its picture, in diagram
// coordinates.
const QRectF Generator(320, 10, 170, 86);
const QRectF EnableFrame(530, 26, 56, 80);

} // namespace

FormFieldCrossover::FormFieldCrossover(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
}

FormFieldCrossover::Contact FormFieldCrossover::enableContact(const QString &enableText)
{
    return enableText == QLatin1String("False") ? Lower : Upper;
}

int FormFieldCrossover::enableSwitchContact()
{
    // m_switch stays -1 until layoutControls adds the switch; after that the position is read back
    // from the diagram.
    return m_switch < 0 ? -1 : diagram()->diagramSwitch(m_switch).position();
}

void FormFieldCrossover::refreshOwn(ClassOrvanta &device)
{
    (void)device;
    diagram()->setSwitchPosition(m_switch, enableContact(box("Field Crossover Enable")->text()));
}

void FormFieldCrossover::layoutControls()
{
    BlockDiagram &d = *diagram();
    using P = QPointF;
    d.addBox(Generator, QStringLiteral("Field Referece Generator"));
    int y = 14;
    // The three inputs sit 28 apart at y 14, 42 and 70, and each is wired straight across to the
    // generator's left edge.
    for (const char *name : {"Min Field Current Demand", "Field Crossover Setpoint", "Armature Feedback"}) {
        const auto input = DiagramParts::row(*this, name, 10, y, 200);
        DiagramParts::wire(d, {input.right, P(Generator.left(), input.right.y())});
        y += 28;
    }
    const auto enable = DiagramParts::row(*this, "Field Crossover Enable", 10, 130, 200);
    const P origin(EnableFrame.center().x(), enable.right.y());
    const DiagramSwitch s = DiagramParts::leftContacts(EnableFrame, 2, origin);
    m_switch = d.addSwitch(s);
    // Contact 0 takes the generator output and contact 1 the fixed 0.00% label below, reached via
    // x 510; this matches Upper = 0 and Lower = 1 in enableContact.
    DiagramParts::wire(d, {P(Generator.right(), Generator.center().y()), s.contacts().at(0)});
    DiagramParts::wire(d, {s.contacts().at(1), P(510, s.contacts().at(1).y()), P(510, 110)});
    d.addLabel(QRectF(480, 110, 60, 16), QStringLiteral("0.00%"));
    DiagramParts::wire(d, {enable.right, origin}, true);
    // A top of pivot y minus 10 centres the output row on the switch pivot, so the pivot's wire
    // runs level into it.
    const auto output = DiagramParts::row(*this, "Field Crossover Output", 610, int(s.pivot().y() - 10), 180);
    DiagramParts::wire(d, {s.pivot(), output.left});

    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image1")))
        picture->setGeometry(EnableFrame.toAlignedRect());
    BlockLayout::placeButtons(*this, d, 170, 910);
}
