#pragma once

#include <QWidget>

class QPushButton;

// "Debug": the window the Debug menu opens. Close (the default button)
// closes it (and its sub-window when it sits in one); it deletes itself.
class FormDebug : public QWidget
{
    Q_OBJECT
public:
    explicit FormDebug(QWidget *parent = nullptr);
    QPushButton *CommandClose = nullptr;
    void unload();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
