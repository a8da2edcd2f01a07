#include "model/ParameterFiles.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/FileReplacement.h"
#include "platform/ProgramTitle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace {

const QString SettingsTable = QStringLiteral("Settings");
const QString PropertiesTable = QStringLiteral("Properties");

constexpr int TagNameSize = 40;
constexpr int PropertyTextSize = 255;

AppError invalidUseOfNull(const QString &field, const QString &table, int record)
{
    return AppError(94, QStringLiteral("Invalid use of Null: field \"%1\" of record %2 in table \"%3\" holds no value.")
                            .arg(field).arg(record + 1).arg(table));
}

AppError typeMismatch(const QVariant &value, const QString &field, const QString &table)
{
    return AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch: \"%1\" in field \"%2\" of table \"%3\" is not a number.")
                                                .arg(value.toString(), field, table));
}

AppError overflow(const QVariant &value, const QString &field, const QString &table)
{
    return AppError(AppError::Overflow, QStringLiteral("Overflow: %1 in field \"%2\" of table \"%3\" is out of range.")
                                            .arg(value.toString(), field, table));
}

// A whole number from a field, whatever type the engine hands back: integers
// as they are, texts of decimal digits, reals rounded as the conversions of
// the program round them (halves to the even one). Anything else is a type
// mismatch; Null is for the caller to decide.
qint64 wholeNumber(const QVariant &value, const QString &field, const QString &table)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            throw overflow(value, field, table);
        return qint64(v);
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw typeMismatch(value, field, table);
        const double r = std::nearbyint(d);
        if (r < -9.0e18 || r > 9.0e18)
            throw overflow(value, field, table);
        return qint64(r);
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        int i = 0;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        if (i >= text.size())
            throw typeMismatch(value, field, table);
        for (int k = i; k < text.size(); ++k)
            if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
                throw typeMismatch(value, field, table);
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            throw overflow(value, field, table);
        return v;
    }
    default:
        throw typeMismatch(value, field, table);
    }
}

qint32 long32(const QVariant &value, const QString &field, const QString &table)
{
    const qint64 v = wholeNumber(value, field, table);
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw overflow(value, field, table);
    return qint32(v);
}

// Reads up to `limit` records of a "Settings" snapshot (all when limit < 0).
QVector<ParameterFiles::SettingsRecord> readSettings(const DatabaseRecordset &settings, int limit)
{
    static const QString numberFields[] = {QStringLiteral("Min"), QStringLiteral("Max"),
                                           QStringLiteral("Attributes"), QStringLiteral("Preset"),
                                           QStringLiteral("Value")};
    static const QString nameField = QStringLiteral("Name");
    for (const QString &f : numberFields)
        if (!settings.hasField(f))
            throw AppError(Database::ErrFieldNotFound,
                           QStringLiteral("Item not found in this collection: the table \"Settings\" has no field \"%1\".").arg(f));
    if (!settings.hasField(nameField))
        throw AppError(Database::ErrFieldNotFound,
                       QStringLiteral("Item not found in this collection: the table \"Settings\" has no field \"Name\"."));

    DatabaseRecordset rs = settings;
    int count = rs.recordCount();
    if (limit >= 0 && count > limit)
        count = limit;
    if (count > std::numeric_limits<qint16>::max() + 1)
        count = std::numeric_limits<qint16>::max() + 1;
    QVector<ParameterFiles::SettingsRecord> records;
    records.reserve(count);
    rs.moveFirst();
    for (int t = 0; t < count; ++t, rs.moveNext()) {
        ParameterFiles::SettingsRecord r;
        r.tag = qint16(t);
        qint32 *const targets[] = {&r.min, &r.max, &r.attributes, &r.preset, &r.value};
        for (int i = 0; i < 5; ++i) {
            const QVariant v = rs.value(numberFields[i]);
            if (v.isNull())
                throw invalidUseOfNull(numberFields[i], SettingsTable, t);
            *targets[i] = long32(v, numberFields[i], SettingsTable);
        }
        const QVariant name = rs.value(nameField);
        if (name.isNull())
            throw invalidUseOfNull(nameField, SettingsTable, t);
        r.name = name.toString();
        records.append(r);
    }
    return records;
}

// The "Settings" table of a parameter file; a file without a single record in
// it holds no parameters and is refused.
DatabaseRecordset openSettings(const Database &db)
{
    DatabaseRecordset settings = db.openRecordset(SettingsTable);
    if (settings.recordCount() == 0)
        throw AppError(3021, QStringLiteral("No current record: the table \"Settings\" holds no records."));
    return settings;
}

// What a file's "Properties" table says, checked and converted; a field the
// table lacks stays unset and leaves the device's property alone.
struct FileProperties {
    std::optional<QString> deviceType;
    std::optional<bool> enabled;
    std::optional<QString> notes;
    std::optional<qint16> paramCountHardware;
    std::optional<quint8> networkAddress;
};

bool enabledFromField(const QVariant &value)
{
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("-1")
        || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    throw AppError(AppError::TypeMismatch,
                   QStringLiteral("Type mismatch: \"%1\" in field \"Enabled\" of table \"Properties\" is not True or False.").arg(value.toString()));
}

FileProperties readProperties(const DatabaseRecordset &properties, int paramCountSoftware)
{
    if (properties.eof())
        throw AppError(3021, QStringLiteral("No current record: the table \"Properties\" holds no record."));
    FileProperties p;
    // Names are compared exactly; "Name" and unknown fields are not read.
    for (int i = 0; i < properties.fieldCount(); ++i) {
        const QString field = properties.fieldName(i);
        const QVariant value = properties.value(i);
        if (field == QLatin1String("DeviceType")) {
            p.deviceType = value.isNull() ? QString() : value.toString();
        } else if (field == QLatin1String("Enabled")) {
            p.enabled = enabledFromField(value);
        } else if (field == QLatin1String("Notes")) {
            p.notes = value.isNull() ? QString() : value.toString();
        } else if (field == QLatin1String("ParamCountHardware")) {
            const qint64 n = value.isNull() ? 0 : wholeNumber(value, field, PropertiesTable);
            if (n < 1 || n > paramCountSoftware)
                throw AppError(AppError::InvalidPropertyValue,
                               QStringLiteral("Invalid property value: \"ParamCountHardware\" %1 is not a parameter count from 1 to %2.")
                                   .arg(n).arg(paramCountSoftware));
            p.paramCountHardware = qint16(n);
        } else if (field == QLatin1String("NetworkAddress")) {
            // 0 is the broadcast address, never a drive's own.
            const qint64 a = value.isNull() ? 0 : wholeNumber(value, field, PropertiesTable);
            if (a < 1 || a > 255)
                throw AppError(AppError::InvalidPropertyValue,
                               QStringLiteral("Invalid property value: \"NetworkAddress\" %1 is not a network address from 1 to 255.")
                                   .arg(a));
            p.networkAddress = quint8(a);
        }
    }
    return p;
}

// Unix keeps no read-only attribute: a file whose owner may not write it
// stands for one. The bits are read, not tried, so the check holds for every
// user, the super-user included.
bool hasReadOnlyAttribute(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

// The same for reading: a file whose owner may not read it cannot be read,
// whether or not it may be written. (A user the bits of the group or of
// others keep out is stopped by the open, which says the same.)
bool hasNoReadPermission(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !(info.permissions() & QFileDevice::ReadOwner);
}

// What the user is told when a parameter file cannot be read: a file that may
// not be read, and one that is damaged or no parameter file at all, are named
// as such; any other failure by its own description.
QString readFailureText(const AppError &error, const QString &fileName)
{
    const QString file = QDir::toNativeSeparators(fileName);
    switch (error.number()) {
    case Database::ErrPermissionDenied:
        return QStringLiteral("Cannot open '%1' because you do not have permission to read it.").arg(file);
    case Database::ErrNotADatabase:
    case Database::ErrDamaged:
    case Database::ErrTableNotFound:
        return QStringLiteral("Cannot open '%1' because it is damaged or is not a parameter file.").arg(file);
    default:
        return error.description();
    }
}

// Opens a parameter file for reading, once it is known to be readable and
// whole: a file cut short may still open and read as empty values.
std::unique_ptr<Database> openParameterFile(const QString &fileName)
{
    if (hasNoReadPermission(fileName))
        throw AppError(Database::ErrPermissionDenied, QStringLiteral("Permission denied: '%1' cannot be read.").arg(fileName));
    std::unique_ptr<Database> db = Database::open(fileName, Database::OpenMode::ReadOnly);
    db->checkIntact();
    return db;
}

// subject names the text with its verb: "The notes are".
void checkSize(const QString &text, int size, const QString &subject)
{
    if (text.size() > size)
        throw AppError(AppError::InvalidPropertyValue,
                       QStringLiteral("%1 longer than %2 characters.").arg(subject).arg(size));
}

QString saveTarget(const QString &fileName)
{
    // Saving through a link updates the file it points at and keeps the link.
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return info.absoluteFilePath();
}

} // namespace

bool ParameterFiles::ReadSettingsTable(const QString &fileName, QVector<SettingsRecord> &records, QString *error)
{
    try {
        QVector<SettingsRecord> read;
        {
            const std::unique_ptr<Database> db = openParameterFile(fileName);
            read = readSettings(openSettings(*db), -1);
        }
        records = read;
        return true;
    } catch (const AppError &e) {
        if (error)
            *error = readFailureText(e, fileName);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool ParameterFiles::Load(ClassOrvanta &device, const QString &fileName, LoadKind kind)
{
    // A file that cannot be read says so, also when it may not be written either.
    if (hasNoReadPermission(fileName)) {
        ShowMessage(readFailureText(AppError(Database::ErrPermissionDenied, QString()), fileName), 0, QString());
        return false;
    }
    if (hasReadOnlyAttribute(fileName)) {
        ShowMessage(QStringLiteral("Cannot open file because the Read Only attribute is set."), 48, ProgramTitle);
        return false;
    }

    const int count = device.ParamCountSoftware();
    const bool preset = kind == LoadKind::CheckoutPreset;
    QVector<SettingsRecord> records;
    FileProperties properties;
    // The whole file is read and checked before the device is touched.
    try {
        const std::unique_ptr<Database> db = openParameterFile(fileName);
        records = readSettings(openSettings(*db), count);
        // A preset is settings only: the device keeps all it says of itself
        // (type, notes, whether it is scanned, its parameter count and its
        // address), so none of the preset's properties is read.
        if (!preset)
            properties = readProperties(db->openRecordset(PropertiesTable), count);
    } catch (const AppError &e) {
        ShowMessage(readFailureText(e, fileName), 0, QString());
        return false;
    } catch (const std::exception &e) {
        ShowMessage(QString::fromLocal8Bit(e.what()), 0, QString());
        return false;
    }

    // A file that turns the drive's scan off or moves it to another address
    // lets what holds the drive end first, while the engine still reaches it.
    if ((properties.enabled && !*properties.enabled && device.Enabled())
        || (properties.networkAddress && *properties.networkAddress != device.NetworkAddress()))
        modelHost().deviceLeavingLine(device);

    // The rules may still raise an error on what the file holds: keep the whole
    // device to put back, so a load either happens completely or not at all.
    const ClassOrvanta before = device;
    try {
        const bool online = modelHost().isOnline();
        // Every link mark goes, also of tags the file does not hold; the
        // rules below mark the links the loaded values make.
        for (int t = 0; t < count; ++t)
            device.rowRef(t).source = 0;
        for (const SettingsRecord &r : records) {
            ClassOrvanta::ParamRow &row = device.rowRef(r.tag);
            // A drive's model and its read-only values belong to the drive.
            if (online && (r.tag == TagDriveModel || (row.attributes & AttrReadOnly)))
                continue;
            // A preset's test settings leave the model and the currents rated
            // from it as the device has them; only a page's own test level
            // changes the nameplate current.
            if (preset && (r.tag == TagDriveModel || r.tag == TagDriveCurrent || r.tag == TagMotorCurrent))
                continue;
            row.min = r.min;
            row.max = r.max;
            row.attributes = r.attributes;
            row.preset = r.preset;
            row.value = r.value;
            row.name = r.name;
        }
        // Making the parameters permanent must stay possible while the drive runs.
        if (TagSaveParameters < count)
            device.rowRef(TagSaveParameters).attributes &= ~AttrICR;
        const QVector<ClassOrvanta::ParamRow> &factory = device.factory();
        for (int t = 0; t < count; ++t) {
            ClassOrvanta::ParamRow &row = device.rowRef(t);
            // A file never lowers a selector's range below the factory's.
            if ((row.attributes & (AttrDestinationSelector | AttrSourceSelector)) && t < factory.size()
                && row.max < factory[t].max)
                row.max = factory[t].max;
            device.ApplyParamRules(t, 0);
        }
        if (properties.deviceType)
            device.m_deviceType = *properties.deviceType;
        if (properties.enabled)
            device.m_enabled = *properties.enabled;
        if (properties.notes)
            device.m_notes = *properties.notes;
        if (properties.paramCountHardware)
            device.setParamCountHardware(*properties.paramCountHardware);
        if (properties.networkAddress)
            device.m_networkAddress = *properties.networkAddress;
    } catch (const AppError &e) {
        device = before;
        ShowMessage(e.description(), 0, QString());
        return false;
    } catch (const std::exception &e) {
        device = before;
        ShowMessage(QString::fromLocal8Bit(e.what()), 0, QString());
        return false;
    }

    if (preset) {
        // The device now holds settings its own file does not.
        device.setSoftwareModifiedFlag(true);
        return true;
    }
    device.setFileName(fileName);
    device.setSoftwareModifiedFlag(false);
    return true;
}

bool ParameterFiles::Save(ClassOrvanta &device, const QString &fileName)
{
    try {
        const int count = device.ParamCountSoftware();
        if (fileName.isEmpty())
            throw AppError(Database::ErrEngine, QStringLiteral("No file name given."));
        const QString target = saveTarget(fileName);
        const QFileInfo targetInfo(target);
        const QDir folder = targetInfo.absoluteDir();
        if (!folder.exists())
            throw AppError(Database::ErrFileNotFound,
                           QStringLiteral("Path not found: the folder '%1' does not exist.").arg(QDir::toNativeSeparators(folder.path())));
        if (targetInfo.isDir())
            throw AppError(Database::ErrEngine,
                           QStringLiteral("'%1' is a folder, not a file.").arg(QDir::toNativeSeparators(target)));

        // The new file is written beside the old one and only then takes its
        // place, so a save that fails on the way leaves the old file as it was.
        FileReplacement::removeStaleStaging(target);
        QTemporaryDir staging(FileReplacement::stagingTemplate(target));
        if (!staging.isValid())
            throw AppError(Database::ErrEngine,
                           QStringLiteral("Cannot write in the folder '%1': %2")
                               .arg(QDir::toNativeSeparators(folder.path()), staging.errorString()));
        const QString newFile = staging.filePath(targetInfo.fileName());
        {
            const std::unique_ptr<Database> db = Database::create(newFile);
            db->beginTransaction();
            db->createTable(SettingsTable, {
                {QStringLiteral("Tag"), Database::FieldType::Int16},
                {QStringLiteral("Min"), Database::FieldType::Int32},
                {QStringLiteral("Max"), Database::FieldType::Int32},
                {QStringLiteral("Attributes"), Database::FieldType::Int32},
                {QStringLiteral("Preset"), Database::FieldType::Int32},
                {QStringLiteral("Value"), Database::FieldType::Int32},
                {QStringLiteral("Name"), Database::FieldType::Text, TagNameSize},
            });
            QVector<QVector<QVariant>> settings;
            settings.reserve(count);
            for (int t = 0; t < count; ++t) {
                const ClassOrvanta::ParamRow &row = device.row(t);
                checkSize(row.name, TagNameSize, QStringLiteral("The name of parameter %1 is").arg(t));
                settings.append({qint16(t), row.min, row.max, row.attributes, row.preset, row.value, row.name});
            }
            db->addRecords(SettingsTable,
                           {QStringLiteral("Tag"), QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Attributes"),
                            QStringLiteral("Preset"), QStringLiteral("Value"), QStringLiteral("Name")},
                           settings);
            checkSize(device.Name(), PropertyTextSize, QStringLiteral("The device name is"));
            checkSize(device.DeviceType(), PropertyTextSize, QStringLiteral("The device type is"));
            checkSize(device.Notes(), PropertyTextSize, QStringLiteral("The notes are"));
            db->createTable(PropertiesTable, {
                {QStringLiteral("Name"), Database::FieldType::Text, PropertyTextSize},
                {QStringLiteral("DeviceType"), Database::FieldType::Text, PropertyTextSize},
                {QStringLiteral("Enabled"), Database::FieldType::Text, PropertyTextSize},
                {QStringLiteral("Notes"), Database::FieldType::Text, PropertyTextSize},
                {QStringLiteral("ParamCountHardware"), Database::FieldType::Text},
                {QStringLiteral("NetworkAddress"), Database::FieldType::Text},
            });
            db->addRecord(PropertiesTable, {
                {QStringLiteral("Name"), device.Name()},
                {QStringLiteral("DeviceType"), device.DeviceType()},
                {QStringLiteral("Enabled"), device.Enabled() ? QStringLiteral("True") : QStringLiteral("False")},
                {QStringLiteral("Notes"), device.Notes()},
                {QStringLiteral("ParamCountHardware"), QString::number(device.ParamCountHardware())},
                {QStringLiteral("NetworkAddress"), QString::number(device.NetworkAddress())},
            });
            db->commit();
        }
        // The new file keeps who may read and write the old one; a rename then
        // replaces the old file in one step, whatever its permission bits.
        FileReplacement::copyAccess(target, newFile);
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(newFile).toStdString()),
                                std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
        if (ec)
            throw AppError(Database::ErrEngine,
                           QStringLiteral("Cannot replace '%1': %2")
                               .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(ec.message().c_str())));
    } catch (const AppError &e) {
        ShowMessage(e.description(), 0, QString());
        return false;
    } catch (const std::exception &e) {
        ShowMessage(QString::fromLocal8Bit(e.what()), 0, QString());
        return false;
    }

    device.setFileName(fileName);
    device.setSoftwareModifiedFlag(false);
    return true;
}
