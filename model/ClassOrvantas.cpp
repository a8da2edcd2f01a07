/*
 * Keeps the program's collection of drives, each owned by an entry with its key, and reachable
 * either by key string or by 1-based position. It also holds the text tables that turn raw
 * parameter values into display text. Add builds a device from the factory table and gives it the
 * next key from a counter that only goes up here. Remove may first ask to save the device's
 * changes. OrvaFormat picks a rendering from the unit type in a parameter's attributes. The free
 * functions at the end find the lowest unused network address and add a device there.
 */
#include "model/ClassOrvantas.h"

#include "model/Devices.h"
#include "model/FactoryTable.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/AppError.h"
#include "platform/ProgramTitle.h"

#include <limits>

namespace {


// The collection's own lookup failures, as its callers test them.
AppError noSuchKey()
{
    return AppError(5, QStringLiteral("Invalid procedure call or argument"));
}

// A string index is always a key, whatever it holds ("1" is a key, not a
// position); any number is a 1-based position.
bool isKeyIndex(const QVariant &index)
{
    return index.typeId() == QMetaType::QString;
}

} // namespace

ClassOrvantas::ClassOrvantas()
{
    InitializeArrays();
}

ClassOrvantas::~ClassOrvantas() = default;

ClassOrvanta *ClassOrvantas::Add(const QString &name, quint8 netAddress)
{
    // The device is built before the tag check, so a failing check frees it and leaves the counter
    // and the collection untouched.
    auto device = std::make_unique<ClassOrvanta>();
    // A device of the program's collection is read and written by tag number.
    FactoryTable::requireProgramTags(device->ParamCountSoftware(), ClassOrvanta::presetsFile());
    // The check comes before the increment, so keys run from E00001 to E65535. The fifth digit of
    // padding is enough for the largest.
    if (m_counter == std::numeric_limits<quint16>::max())
        throw AppError::overflow();
    ++m_counter;
    // For example, a counter of 7 gives the key "E00007".
    device->setKey(QStringLiteral("E%1").arg(m_counter, 5, 10, QLatin1Char('0')));
    device->setName(name);
    device->setNetworkAddress(netAddress);
    ClassOrvanta *added = device.get();
    m_entries.push_back(Entry{added->Key(), std::move(device)});
    // Clears the flag after the setters above, so a freshly added device starts unmodified
    // whatever those setters did to it.
    added->setSoftwareModifiedFlag(false);
    return added;
}

int ClassOrvantas::Count() const
{
    return int(m_entries.size());
}

void ClassOrvantas::Remove(const QVariant &index)
{
    ClassOrvanta *device = Item(index);
    // A key that is not found raises error 5, as callers test for it. A position out of range
    // raises the subscript error.
    if (!device)
        throw isKeyIndex(index) ? noSuchKey() : AppError::subscript();

    // In checkout mode the device goes without the question.
    if (device->SoftwareModifiedFlag() && !CheckoutMode) {
        // The save question works on the current device: make it this one
        // while it is asked, then give the caller back its own choice.
        const QVariant previous = CurrentDevice;
        CurrentDevice = device->Key();
        modelHost().promptToSaveChanges(*device);
        CurrentDevice = previous;
    }

    // The question may have run events; find the entry again before erasing it.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // Matched by pointer, so a device already removed during the question erases nothing.
        // Erasing destroys the device, and the pointer must not be used afterwards.
        if (it->device.get() == device) {
            m_entries.erase(it);
            break;
        }
    }
}

ClassOrvanta *ClassOrvantas::Item(const QVariant &index) const
{
    // Searches linearly and returns the first entry with an equal key, or null when none matches.
    if (isKeyIndex(index)) {
        const QString key = index.toString();
        for (const Entry &e : m_entries)
            if (e.key == key)
                return e.device.get();
        return nullptr;
    }
    bool ok = false;
    // Any variant that converts to int counts as a position. Zero, anything above Count, or a
    // failed conversion gives null rather than an error.
    const int position = index.toInt(&ok);
    if (!ok || position < 1 || position > Count())
        return nullptr;
    // For example, position 1 is the first entry.
    return m_entries[size_t(position - 1)].device.get();
}

QList<ClassOrvanta *> ClassOrvantas::devices() const
{
    QList<ClassOrvanta *> list;
    list.reserve(Count());
    for (const Entry &e : m_entries)
        list.append(e.device.get());
    return list;
}

ClassOrvanta *ClassOrvantas::findByName(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.device->Name() == name)
            return e.device.get();
    return nullptr;
}

// Returns the same 1-based positions that Item accepts, and 0 for a device not in the collection.
int ClassOrvantas::indexOf(const ClassOrvanta *device) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].device.get() == device)
            return int(i) + 1;
    return 0;
}

void ClassOrvantas::InitializeArrays()
{
    // Sixteen entries, indexed by model code through DriveCurrent. Codes 0 and 15 give 0.
    m_driveCurrent = {0, 36, 71, 107, 140, 174, 206, 256, 340, 425, 510, 688, 850, 1020, 1165, 0};

    m_driveModels.clear();
    static const char *const sizes[] = {"020", "040", "060", "075", "100", "125", "150",
                                        "200", "250", "300", "400", "500", "600", "700"};
    // Each family adds "Undefined", fourteen sizes and a custom entry, so there are 32 models. For
    // example, 1 is "ZKR020-000", 15 is "ZKR-CUSTOM", 16 is "Undefined" and 17 is "ZKN020-000".
    // The second family's codes lie beyond m_driveCurrent, so DriveCurrent gives 0 for them.
    for (const QString &family : {QStringLiteral("ZKR"), QStringLiteral("ZKN")}) {
        m_driveModels.append(QStringLiteral("Undefined"));
        for (const char *size : sizes)
            m_driveModels.append(family + QLatin1String(size) + QStringLiteral("-000"));
        m_driveModels.append(family + QStringLiteral("-CUSTOM"));
    }

    m_driveModes = {QStringLiteral("Stop"), QStringLiteral("Run"), QStringLiteral("RampStop"),
                    QStringLiteral("Jog"), QStringLiteral("Jog Stop"), QStringLiteral("Jog Delay"),
                    QStringLiteral("Quick Stop"), QStringLiteral("Coast Stop"), QStringLiteral("EStop")};

    m_faults = {QStringLiteral("Field Loss"), QStringLiteral("VFB Loss"), QStringLiteral("OverVoltage"),
                QStringLiteral("OverSpeed"), QStringLiteral("OverCurrent"), QStringLiteral("OverTemp"),
                QStringLiteral("Phase Loss"), QStringLiteral("CTID Error"), QStringLiteral("Phase Lock"),
                QStringLiteral("Thermistor Open"), QStringLiteral("External")};

    m_parameterState = {QStringLiteral("Read/Write"), QStringLiteral("ICR-Read/Write"),
                        QStringLiteral("ICR-Read Only"), QStringLiteral("Read Only"),
                        QStringLiteral("Destination-Read Only"),
                        QStringLiteral("Parameter does not exist in current version of drive firmware")};

    m_driveType = {QStringLiteral("Regenerative"), QStringLiteral("Non-regenerative")};

    m_dayOfWeek = {QStringLiteral("Null"), QStringLiteral("Sunday"), QStringLiteral("Monday"),
                   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                   QStringLiteral("Friday"), QStringLiteral("Saturday")};

    // 32 unit types by 5 options; rows not listed stay empty.
    m_units = QVector<QVector<QString>>(32, QVector<QString>(5));
    // Fills a row from column 0. Unlisted columns stay empty strings.
    const auto row = [this](int type, std::initializer_list<const char *> options) {
        int k = 0;
        for (const char *option : options)
            m_units[type][k++] = QString::fromLatin1(option);
    };
    row(1, {"%"});
    row(2, {"Unipolar", "Bipolar"});
    row(3, {"Current", "Voltage"});
    row(4, {"False", "True"});
    row(5, {"Freq", "Digital"});
    row(6, {"AFB", "TFB", "EFB"});
    row(7, {"Open", "Closed"});
    row(8, {"3 Wire", "2 Wire"});
    row(9, {"Positive", "Negative"});
    row(11, {"Hertz"});
    row(12, {"Seconds"});
    row(14, {"Amps"});
    row(15, {"RPM"});
    row(16, {"Volts"});
    row(18, {"C"});
    row(19, {"Auto", "On"});
    row(21, {"Ramp", "Quick", "Coast"});
    row(22, {"DC", "AC"});
    row(24, {"256", "512", "1024", "2048"});
    row(25, {"2400", "4800", "9600", "19200", "38400"});
    row(26, {"None", "Odd", "Even"});
    row(27, {"Off", "Ls/Ws", "Dia Ratio"});
    row(28, {"No Offset", "Offset"});
    row(29, {"Freq", "Sonic"});
    row(30, {"Inches"});
    row(31, {"Internal", "External"});
}

void ClassOrvantas::InvalidValueError(const QString &label, qint32 min, qint32 max, qint32 attributes,
                                      bool minimal) const
{
    QString text = QStringLiteral("The valid ") + label;
    // The minimal form leaves out the model. The full form names the model of the current device,
    // and "Undefined" when there is none, since code 0 is "Undefined".
    if (minimal) {
        text += QStringLiteral(" range is:");
    } else {
        const ClassOrvanta *device = CurrentOrva();
        const qint32 model = device ? device->ParamValue(TagDriveModel) : 0;
        text += QStringLiteral(" range for model ") + DriveModels(qint16(model)) + QStringLiteral(" is:");
    }
    text += QStringLiteral("\r\n  Min: ") + OrvaFormat(min, attributes)
          + QStringLiteral("\r\n  Max: ") + OrvaFormat(max, attributes);
    ShowMessage(text, 48, ProgramTitle + QStringLiteral(" Tutorant"));
}

QString ClassOrvantas::OrvaFormat(qint32 value, qint32 attrib) const
{
    const int t = UnitType(attrib);
    switch (t) {
    // Scaled numbers that carry a unit suffix from GetUnits.
    case 1: case 11: case 12: case 14: case 15: case 16: case 18: case 30:
        return FormatScaledValue(value, attrib) + QLatin1Char(' ') + GetUnits(attrib);
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 19: case 21: case 22:
    case 24: case 25: case 26: case 27: case 28: case 29: case 31: {
        // Negates in 64 bits, so the most negative qint32 cannot overflow. The sign is dropped: a
        // value of -1 for type 4 shows "True". A magnitude above 4 gives an empty string, and so
        // does an unfilled option slot, such as 2 for type 4.
        const qint64 magnitude = value < 0 ? -qint64(value) : qint64(value);
        if (magnitude > UnitsUbound(2))
            return QString();
        return m_units[t][int(magnitude)];
    }
    case 17:
        // A negative value shows all eight digits of its two's complement.
        return QStringLiteral("0x")
             + QString::number(quint32(value), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    case 20:
        // Only the low byte is taken as the model code.
        return DriveModels(qint16(value & 0xFF));
    default:
        // Unit types not listed above are scaled without a unit suffix.
        return FormatScaledValue(value, attrib);
    }
}

QString ClassOrvantas::GetUnits(qint32 attrib) const
{
    // These abbreviations can differ from the names in m_units, for example "Hz" here against
    // "Hertz" for type 11.
    switch (UnitType(attrib)) {
    case 1: return QStringLiteral("%");
    case 11: return QStringLiteral("Hz");
    case 12: return QStringLiteral("Sec");
    case 14: return QStringLiteral("Amps");
    case 15: return QStringLiteral("RPM");
    case 16: return QStringLiteral("Volts");
    case 18: return QStringLiteral("C");
    case 30: return QStringLiteral("in");
    default: return QString();
    }
}

// Model codes come from the drive: a code beyond the known models is shown
// as an undefined model rather than failing every window that shows it.
qint16 ClassOrvantas::DriveCurrent(qint16 index) const
{
    // Masking turns a negative index into a code from 128 to 255, which is out of range and gives
    // 0. For example, -1 becomes 255.
    const int i = index & 0xFF;
    return i < m_driveCurrent.size() ? m_driveCurrent[i] : qint16(0);
}

QString ClassOrvantas::DriveModels(qint16 index) const
{
    const int i = index & 0xFF;
    // For example, code 40 lies beyond the 32 models and shows the first entry, "Undefined".
    return i < m_driveModels.size() ? m_driveModels[i] : m_driveModels[0];
}

namespace {
template <typename T>
const T &lookup(const QVector<T> &table, qint16 index)
{
    // Unlike the model tables, these lookups raise the subscript error for an index out of range.
    if (index < 0 || index >= table.size())
        throw AppError::subscript();
    return table[index];
}
} // namespace

QString ClassOrvantas::DriveModes(qint16 index) const
{
    return lookup(m_driveModes, index);
}

QString ClassOrvantas::Faults(qint16 index) const
{
    return lookup(m_faults, index);
}

QString ClassOrvantas::ParameterState(qint16 index) const
{
    return lookup(m_parameterState, index);
}

QString ClassOrvantas::DriveType(qint16 index) const
{
    return lookup(m_driveType, index);
}

QString ClassOrvantas::DayOfWeek(qint16 index) const
{
    return lookup(m_dayOfWeek, index);
}

QString ClassOrvantas::Units(qint16 unitType, qint16 index) const
{
    const QVector<QString> &row = lookup(m_units, unitType);
    // A negative option index is mirrored, so Units(2, -1) gives "Bipolar". An empty slot returns
    // an empty string rather than an error.
    return lookup(row, qint16(index < 0 ? -index : index));
}

qint32 ClassOrvantas::UnitsUbound(qint16 dimension) const
{
    // Dimension 1 gives 31 and dimension 2 gives 4, the width of row 0, which every row shares.
    if (dimension == 1)
        return qint32(m_units.size()) - 1;
    if (dimension == 2)
        return qint32(m_units[0].size()) - 1;
    throw AppError::subscript();
}

bool IsNetworkAddressFree(int address)
{
    // Compares against every device of the collection, enabled or not.
    for (const ClassOrvanta *device : Devices::Orva().devices())
        if (device->NetworkAddress() == address)
            return false;
    return true;
}

int NextFreeNetworkAddress()
{
    // Starts at 1, so address 0 is never chosen. The loop returns 256 when every address from 1 to
    // 255 is taken.
    int address = 1;
    while (address < 256 && !IsNetworkAddressFree(address))
        ++address;
    return address;
}

bool AddNewDevice()
{
    const int address = NextFreeNetworkAddress();
    // Returns false without a message when no address is free.
    if (address >= 256)
        return false;
    try {
        // Names the device after its address, for example "Orvanta3" at address 3.
        Devices::Orva().Add(QStringLiteral("Orvanta") + QString::number(address), quint8(address));
        return true;
    } catch (const AppError &e) {
        // A failure from Add is shown as a message and reported as false. AppError is caught
        // before the general exceptions.
        ShowMessage(e.description(), 0, QString());
    } catch (const std::exception &e) {
        ShowMessage(QString::fromLocal8Bit(e.what()), 0, QString());
    }
    return false;
}
