#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

class CommPort;
class ModbusMaster;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Find Network Devices": probes every network address of a range with the
// Modbus echo (function 8, sub-function 0, data AA55) on a serial port of its
// own and lists the addresses that answer, with CRC errors and exception
// answers. It lists what it finds and changes no device.
//
// The search is a chain of the master's events: each end of a request moves
// on, probes the same address again (a CRC error, up to three times) or ends
// the search; one request is outstanding at a time. The window's master
// keeps the 220 ms response time-out and the 60 ms end-of-frame silence it
// was created with, whatever the main line's settings say.
class FormFindNetworkDevices : public QDialog
{
    Q_OBJECT
public:
    // commPort and settings are the main port's ("1".."16" or a device path,
    // and a settings text such as "38400,N,8,2"); the port opens at Start.
    FormFindNetworkDevices(const QString &commPort, const QString &settings, QWidget *parent = nullptr);
    ~FormFindNetworkDevices() override;

    static constexpr const char *HelpTopic = "Find Network Devices.htm";
    static constexpr int ProbeData = 0xAA55;
    // Consecutive CRC errors at one address that are probed again.
    static constexpr int CrcRetries = 3;

    // The result lines (each ends with a line break).
    static QString foundLine(int address);
    static QString crcErrorLine(int address);
    static QString exceptionLine(const QString &exceptionText, int address);

    void OptionRange_Click(int index);
    // The check of a range box that was left; true when the range was taken.
    bool TextRange_Validate(int index);
    void CommandStart_Click();
    void CommandStop_Click();
    void CommandClose_Click();

    // The window's own port and master (released with the window).
    CommPort *MSComm1 = nullptr;
    ModbusMaster *mbMas = nullptr;

    QRadioButton *OptionRange[2] = {};
    QLineEdit *TextRange[2] = {};
    QPushButton *CommandStart = nullptr;
    QPushButton *CommandStop = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;
    QPlainTextEdit *TextResults = nullptr;
    QLabel *LabelSearching = nullptr;
    QLabel *LabelDevicesFound = nullptr;

    quint8 SearchFrom = 1;
    quint8 SearchTo = 255;
    int SearchAddress = 0;
    quint8 DevicesFound = 0;
    bool StopSearch = false;
    int ProbeCrcErrors = 0;
    bool RangeCheckBusy = false;

    // True from Start until the search has ended.
    bool searching() const { return m_searching; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ProbeAddress();
    void mbMas_mbEvent(qint32 state);
    void NextAddress();
    void ContinueSearch();
    void EndSearch();
    void appendResult(const QString &line);
    void showDevicesFound();
    // Checks box `left` and then the range as a whole; on a refusal shows
    // its message and returns the focus to the box at fault.
    bool takeRange(int left);
    void refuse(const QString &message, int box);

    bool m_searching = false;
    bool m_busyCursor = false;
    // Why the main port's number or settings could not be taken, if so.
    QString m_portError;
};
