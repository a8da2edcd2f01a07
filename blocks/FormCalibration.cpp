/*
 * Builds the calibration window's layout: each Label1 caption sits beside its Text1 box in one
 * grid row, and Help above Close sits in a column to the right.
 */
#include "blocks/FormCalibration.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void FormCalibration::layoutControls()
{
    auto *outer = new QHBoxLayout(this);
    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(3);
    for (int i = 0; i < Label1.size(); ++i) {
        rows->addWidget(Label1[i], i, 0);
        rows->addWidget(Text1[i], i, 1);
    }
    outer->addLayout(rows);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CommandHelp);
    buttons->addWidget(CommandClose);
    buttons->addStretch();
    outer->addSpacing(10);
    outer->addLayout(buttons);
    // SetFixedSize sizes the window to the layout's size hint and stops the user resizing it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}
