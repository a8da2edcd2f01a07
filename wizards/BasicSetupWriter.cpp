/*
 * plan builds the ordered stores from the entries without touching the device; WriteBasicSetup
 * then stores them through the device one by one, reporting those beyond 32 bits, and, online with
 * saving asked for, waits in waitForAnswers for the drive to clear the written tags' pending flags
 * before sending the save command.
 */
#include "wizards/BasicSetupWriter.h"

#include "model/ClassOrvanta.h"
#include "model/EnteredValueChecks.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/ProgramTitle.h"
#include "wizards/BasicSetupMath.h"

#include <QEventLoop>
#include <QTimer>

BasicSetupWriter::BasicSetupWriter(ClassOrvanta &device)
    : m_device(device)
{
}

QList<BasicSetupWriter::Write> BasicSetupWriter::plan(const BasicSetupEntries &e, const ClassOrvanta &device)
{
    QList<Write> writes;
    const auto value = [&](int tag, qint32 v) { writes.append({tag, v}); };
    // An entry in the tag's decimals; an entry without a number is not written.
    const auto scaled = [&](int tag, const QString &text) {
        const EnteredValue entered = EnteredValue::Scale(text, device.ParamAttributes(tag));
        // Any other kind, such as a text without a number, gives no store.
        if (entered.kind == EnteredValue::Scaled)
            writes.append({tag, entered.value});
        else if (entered.kind == EnteredValue::Beyond32Bits)
            writes.append({tag, std::nullopt});
    };
    // For example, a field current of "2" with maxFieldAmps 8 gives "25", then scaled in the tag's
    // decimals; maxFieldAmps 0 gives no store.
    const auto percent = [&](int tag, const QString &text, double of) {
        if (const std::optional<QString> p = BasicSetupMath::percentText(text, of))
            scaled(tag, *p);
    };
    // Modes 0 and 1 are the velocity modes, 1 adding constant HP; mode 2, torque, sets the drive
    // mode LSB to 1 below.
    const bool velocity = e.operatingMode == 0 || e.operatingMode == 1;
    const bool constantHp = e.operatingMode == 1;

    scaled(TagMotorCurrent, e.motorData[0]);
    scaled(TagMotorVoltage, e.motorData[1]);
    percent(TagFieldDemand, e.motorData[3], e.maxFieldAmps);
    value(TagOpenLoopArmSelect, 0);
    value(TagOpenLoopFieldSelect, 0);
    // Field type 0, shunt, turns the field on.
    value(TagFieldEnable, e.fieldType == 0 ? 1 : 0);
    scaled(TagEncoderRpm, e.motorData[2]);
    // The same speed entry is stored in both tags.
    scaled(TagRpmLevel, e.motorData[2]);
    value(TagDriveModeMsb, 0);
    value(TagDriveModeLsb, e.operatingMode == 2 ? 1 : 0);
    if (constantHp) {
        value(TagFieldCrossoverEnable, 1);
        percent(TagMinFieldDemand, e.motorData[4], e.maxFieldAmps);
        value(TagVfbLossInhibit, 1);
    }
    if (velocity) {
        // Feedback -1, no option selected, leaves the tag unwritten.
        if (e.feedback >= 0)
            value(TagFeedbackSelect, e.feedback);
        value(TagTachometerType, e.tachType);
        value(TagEncoderLines, e.encoderLines);
        // Percent of the speed entry; a speed of 0 leaves both as they are.
        if (const std::optional<double> speed = BasicSetupMath::entryValue(e.motorData[2]); speed && *speed != 0) {
            percent(TagForwardMaxSpeed, e.maxSpeed[0], *speed);
            percent(TagReverseMaxSpeed, e.maxSpeed[1], *speed);
        }
    }
    // References 1 to 3 lie on the tags just after TagReference0; reference 0 is not written.
    for (int i = 1; i <= 3; ++i)
        scaled(TagReference0 + i, e.ref[i]);
    scaled(TagJogReference, e.jogRef);
    for (int i = 0; i < 4; ++i)
        scaled(TagRunAccelDecel + i, e.runAccelDecel[i]);
    for (int i = 0; i < 4; ++i)
        scaled(TagJogAccelDecel + i, e.jogAccelDecel[i]);
    // Logic choice 0, 2 wire, stores 1; 3 wire stores 0.
    value(TagLogicSelect, e.startStopLogic == 0 ? 1 : 0);
    if (e.stopMode >= 0)
        value(TagStopMode, e.stopMode);
    scaled(TagPositiveILimit, e.currentLimit[0]);
    scaled(TagNegativeILimit, e.currentLimit[1]);
    return writes;
}

void BasicSetupWriter::WriteBasicSetup(const BasicSetupEntries &entries)
{
    QList<int> written;
    for (const Write &w : plan(entries, m_device)) {
        if (!w.value) {
            // Beyond what any tag holds: refused as the device refuses a value outside its limits.
            ShowMessage(QStringLiteral("Invalid property value Parameter: ") + QString::number(w.tag), 0, ProgramTitle);
            continue;
        }
        if (onWrite)
            onWrite(w.tag, *w.value);
        m_device.setParamValue(w.tag, *w.value);
        // Only tags actually stored are waited for below; refused ones never get an answer.
        written.append(w.tag);
    }
    // An unset online callback counts as offline, so no save is sent.
    if (!entries.saveParameters || !online || !online())
        return;
    // The drive sends its lowest pending tag first, and the field crossover
    // tags lie above the save command: the save goes out only once the drive
    // has answered the rest, so that nothing of the set-up misses being stored.
    waitForAnswers(written);
    // A time-out still leads to the save; only a line that closed during the wait stops it.
    if (!online())
        return;
    if (onWrite)
        onWrite(TagSaveParameters, 1);
    m_device.setParamValue(TagSaveParameters, 1);
}

bool BasicSetupWriter::waitForAnswers(const QList<int> &tags)
{
    const auto answered = [&] {
        for (int tag : tags)
            if (m_device.ParamWriteFlag(tag) == WritePending)
                return false;
        return true;
    };
    // Nothing pending returns at once, without running a loop.
    if (answered())
        return true;
    // The local loop keeps events, and with them the drive's answers, flowing while it waits; the
    // poll checks every 20 ms and quits once all are answered or the line has closed, and the
    // single-shot bound quits after answerWaitMs (30000 by default).
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (answered() || (online && !online()))
            loop.quit();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    bound.start(answerWaitMs);
    loop.exec();
    // Asked again after the loop, so a time-out with writes still pending answers false.
    return answered();
}
