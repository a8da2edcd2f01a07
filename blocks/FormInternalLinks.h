#pragma once

#include "blocks/BlockWindow.h"

class QPushButton;

// The twenty internal links as forty selector rows, a Clear Link button per
// link and Clear All. Nothing is dragged from it or dropped on it.
class FormInternalLinks : public BlockWindow
{
    Q_OBJECT
public:
    FormInternalLinks(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    QVector<QPushButton *> CommandClearLink;
    QPushButton *CommandClearAll = nullptr;

    void CommandClearLink_Click(int index);
    void CommandClearAll_Click();

protected:
    void layoutControls() override;

private:
    // Whether links may be cleared now; says why not, once, when they may not.
    bool mayClear(const ClassOrvanta &device) const;
    static void clearLink(ClassOrvanta &device, int index);
};
