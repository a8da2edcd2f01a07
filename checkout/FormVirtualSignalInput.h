#pragma once

#include "checkout/VirtualInput.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class ClassOrvanta;
class QPushButton;
class SignalScrollBar;
class WindowHost;

// "Virtual Signal Input": a scroll bar standing in for an analog input. Its
// value is written to one destination parameter of the device that was
// current when the window opened, at every change and while the thumb is
// dragged. "Configure..." (or a right-click on the window's free area)
// chooses the destination and the values at the two ends. A window whose
// device has left the collection closes itself at its next action or check.
class FormVirtualSignalInput : public QWidget, public VirtualInput
{
    Q_OBJECT
public:
    static constexpr const char *HelpTopic = "Virtual Signal Input.htm";
    // The scroll bar's ends and page step before the first configuration.
    static constexpr qint32 DesignMax = 10000;
    static constexpr int DesignLargeChange = 500;

    // Wide enough for a caption naming the destination and its value.
    static constexpr int InitialWidth = 330;

    explicit FormVirtualSignalInput(WindowHost &host, QWidget *parent = nullptr);

    qint16 DestinationTag = 0;
    SignalScrollBar *HScrollSignal = nullptr;
    QPushButton *CommandConfigure = nullptr;
    QPushButton *CommandHelp = nullptr;

    QString deviceKey() const { return m_deviceKey; }

    // Writes the scroll bar's value to the destination and shows in the
    // caption what the device then holds.
    void HScrollSignal_Change();
    void CommandConfigure_Click();

    void setDestinationTag(qint16 tag) override { DestinationTag = tag; }
    void setSignalRange(qint32 bias, qint32 gain, int largeChange) override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The window's device, or nullptr after closing the window when it is gone.
    ClassOrvanta *device();
    void unload();

    WindowHost &m_host;
    QString m_deviceKey;
    QTimer m_deviceCheck;
    bool m_framed = false;
};
