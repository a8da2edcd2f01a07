#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class ClassOrvanta;

// What the basic set-up wizard collected, as its entries and choices stand
// at Finish. Option indices count from 0 in the order the pages show them;
// -1 where no option of the group is selected.
struct BasicSetupEntries
{
    // Armature current, armature voltage, speed, base-speed and top-speed
    // field current.
    QString motorData[5];
    int operatingMode = 0;   // Standard Velocity, Constant HP Velocity, Torque
    int fieldType = 0;       // Shunt, Permanent Magnet
    int feedback = 0;        // Armature, Tachometer, Encoder
    int tachType = 0;        // list index: DC, AC
    int encoderLines = 2;    // list index: 256, 512, 1024, 2048
    QString maxSpeed[2];     // forward, reverse (RPM)
    QString ref[4];          // references 0 to 3 (0 is not written)
    QString jogRef;
    QString runAccelDecel[4];
    QString jogAccelDecel[4];
    int startStopLogic = 1;  // 2 Wire (Maintained), 3 Wire (Momentary)
    int stopMode = 0;        // Ramp, Quick, Coast
    QString currentLimit[2];
    // "Make Changes Permanent in Drive": enabled and checked.
    bool saveParameters = false;
    // The drive's largest field current in amps (from the motor data page's check).
    qint16 maxFieldAmps = 0;
};

// Turns the collected set-up into parameter values of a device and stores
// them one after another through the device, so that each store is checked
// against the tag's limits (a refusal shows its message and the sequence
// goes on), the rules run and, online, the changed tags go to the drive.
class BasicSetupWriter
{
public:
    // One store of the sequence; no value when the entry's number is beyond
    // what any tag holds (reported as a refused store).
    struct Write {
        int tag = 0;
        std::optional<qint32> value;
        bool operator==(const Write &o) const { return tag == o.tag && value == o.value; }
    };

    explicit BasicSetupWriter(ClassOrvanta &device);

    // Whether the main serial line is open (asked when the sequence
    // decides on the save command).
    std::function<bool()> online;
    // Called before each store with the tag and value (tests record it).
    std::function<void(int tag, qint32 value)> onWrite;
    // How long the save command waits for the drive to answer the other
    // writes of the sequence.
    int answerWaitMs = 30000;

    // The stores in order, the save command excepted. An entry that holds no
    // number, and the maximum speeds while the speed is 0, give no store.
    static QList<Write> plan(const BasicSetupEntries &entries, const ClassOrvanta &device);

    // Runs the sequence; online with the box checked the save command
    // follows, once the drive has answered every other write of it.
    void WriteBasicSetup(const BasicSetupEntries &entries);

private:
    bool waitForAnswers(const QList<int> &tags);

    ClassOrvanta &m_device;
};
