#pragma once

#include "blocks/BlockWindow.h"

#include <memory>

class ClassBinaryBits;
class QLabel;

// The drive's system commands (save, load) and model as rows, and the
// firmware version text read once when the window opens.
class FormSystem : public BlockWindow
{
    Q_OBJECT
public:
    FormSystem(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);
    ~FormSystem() override;

    QLabel *LabelFirmware = nullptr;
    QLabel *LabelFirmwareVersion = nullptr;

protected:
    void layoutControls() override;

private:
    // Value's low 16 bits shifted right Count places, 0 entering at the top.
    qint16 ShiftRightBits(qint32 Value, quint8 Count);
    void showFirmwareVersion();

    std::unique_ptr<ClassBinaryBits> m_bits;
};
