#pragma once

#include "checkout/VirtualInput.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class ClassOrvanta;
class QPushButton;
class WindowHost;

// "Virtual Digital Input": a push button standing in for a switch. Each press
// toggles between the open and the closed value and writes the new one to
// the destination parameter of the device that was current when the window
// opened; nothing is written before the first press, which writes the closed
// value. The state survives a new configuration. A window whose device has
// left the collection closes itself at its next action or check.
class FormVirtualDigitalInput : public QWidget, public VirtualInput
{
    Q_OBJECT
public:
    static constexpr const char *HelpTopic = "Virtual Digital Input.htm";

    // Wide enough for a caption naming the destination and its value.
    static constexpr int InitialWidth = 330;

    explicit FormVirtualDigitalInput(WindowHost &host, QWidget *parent = nullptr);

    qint16 DestinationTag = 0;
    QPushButton *CommandDigitalInput = nullptr;
    QPushButton *CommandConfigure = nullptr;
    QPushButton *CommandHelp = nullptr;

    QString deviceKey() const { return m_deviceKey; }
    // 0 open, 1 closed.
    int stateIndex() const { return m_state; }
    qint32 value(int index) const { return m_values[index & 1]; }

    void CommandDigitalInput_Click();
    void CommandConfigure_Click();

    void setDestinationTag(qint16 tag) override { DestinationTag = tag; }
    void SetOpenClosedValues(qint32 openValue, qint32 closedValue) override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ClassOrvanta *device();
    void unload();
    void showButtonCaption();

    WindowHost &m_host;
    QString m_deviceKey;
    qint32 m_values[2] = {0, 0};
    int m_state = 0;
    QTimer m_deviceCheck;
    bool m_framed = false;
};
