/*
 * Reads a factory table's "Settings" records into one ParamRow per tag and caches the rows by
 * absolute path. read returns the cached rows while the file's modification time, change time and
 * size all still match; otherwise readFile opens the database read-only. readFile checks the table
 * and required fields, walks the records (in Tag order when a Tag field exists) and converts each
 * field with readLong or readText. Every failure throws AppError naming the file, and the field
 * and tag where one is at fault. LoadFactoryPresets stores the result as a device's factory copy.
 */
#include "model/FactoryTable.h"

#include "model/Global.h"
#include "platform/Database.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <limits>

namespace {

const QString SettingsTable = QStringLiteral("Settings");

struct CachedTable {
    QDateTime modified;
    QDateTime changed;
    qint64 size = -1;
    QVector<ClassOrvanta::ParamRow> rows;
};

// Created on first use and shared by every read; only clearCache empties it.
QHash<QString, CachedTable> &cache()
{
    static QHash<QString, CachedTable> tables;
    return tables;
}

QString fieldText(const QString &field, int tag, const QString &path)
{
    return QStringLiteral("field \"%1\" of tag %2 in the factory table '%3'").arg(field).arg(tag).arg(path);
}

qint32 readLong(const DatabaseRecordset &rs, const QString &field, int tag, const QString &path)
{
    const QVariant v = rs.value(field);
    if (v.isNull())
        throw AppError(94, QStringLiteral("Invalid use of Null: ") + fieldText(field, tag, path) + QStringLiteral(" holds no value."));
    qint64 number = 0;
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        // A double is accepted only when finite and below 9e15 in magnitude, so llrint fits in 64
        // bits; 1e20 is reported as a type mismatch, not an overflow.
        ok = std::isfinite(d) && std::fabs(d) < 9.0e15;
        if (ok)
            number = std::llrint(d);   // whole-number conversion rounds halves to even
        break;
    }
    case QMetaType::QString:
        // Text must be a whole integer after trimming: "12.0" fails and raises the type mismatch
        // below.
        number = v.toString().trimmed().toLongLong(&ok);
        break;
    default:
        number = v.toLongLong(&ok);
        break;
    }
    if (!ok)
        throw AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch: ") + fieldText(field, tag, path)
                                                   + QStringLiteral(" is not a number."));
    // The 32-bit check follows conversion, so a stored 3000000000 raises Overflow rather than
    // wrapping.
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        throw AppError(AppError::Overflow, QStringLiteral("Overflow: ") + fieldText(field, tag, path)
                                               + QStringLiteral(" is outside the 32-bit range."));
    return qint32(number);
}

QString readText(const DatabaseRecordset &rs, const QString &field, int tag, const QString &path)
{
    const QVariant v = rs.value(field);
    // Only a null raises here; an empty text is returned as it is.
    if (v.isNull())
        throw AppError(94, QStringLiteral("Invalid use of Null: ") + fieldText(field, tag, path) + QStringLiteral(" holds no value."));
    return v.toString();
}

QVector<ClassOrvanta::ParamRow> readFile(const QString &path)
{
    auto db = Database::open(path, Database::OpenMode::ReadOnly);
    if (!db->hasTable(SettingsTable))
        throw AppError(Database::ErrTableNotFound,
                       QStringLiteral("The factory table '%1' has no table \"%2\".").arg(path, SettingsTable));
    const QStringList fields = db->fields(SettingsTable);
    // Required fields are matched case-insensitively; extra fields are ignored.
    static const QStringList needed = {
        QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Attributes"), QStringLiteral("Preset"),
        QStringLiteral("Value"), QStringLiteral("Name"), QStringLiteral("Block")};
    for (const QString &f : needed) {
        if (!fields.contains(f, Qt::CaseInsensitive))
            throw AppError(Database::ErrFieldNotFound,
                           QStringLiteral("The factory table '%1' has no field \"%2\" in its table \"%3\".")
                               .arg(path, f, SettingsTable));
    }
    // A record's position is its tag. Where the table says the tag as well,
    // read in that order and insist on every tag from 0 exactly once, so a
    // lost or doubled record cannot shift every later tag unnoticed.
    const bool hasTag = fields.contains(QStringLiteral("Tag"), Qt::CaseInsensitive);
    // With a Tag field the records are ordered by it; without one no order field is passed, and
    // the t-th record read becomes tag t.
    DatabaseRecordset rs = db->openRecordset(SettingsTable, hasTag ? QStringLiteral("Tag") : QString());
    if (rs.recordCount() == 0)
        throw AppError(3021, QStringLiteral("The factory table '%1' holds no records.").arg(path));
    // More records than a qint16 can count are refused.
    if (rs.recordCount() > std::numeric_limits<qint16>::max())
        throw AppError(AppError::Overflow,
                       QStringLiteral("The factory table '%1' holds more than %2 records.")
                           .arg(path).arg(std::numeric_limits<qint16>::max()));

    // Sized up front and indexed by t, so each record fills the row of its tag.
    QVector<ClassOrvanta::ParamRow> rows(rs.recordCount());
    int t = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++t) {
        if (hasTag) {
            const QVariant tagValue = rs.value(QStringLiteral("Tag"));
            bool ok = false;
            const qint64 tag = tagValue.toLongLong(&ok);
            // A null or non-integer tag is reported as a missing tag, naming the one expected.
            if (tagValue.isNull() || !ok)
                throw AppError(94, QStringLiteral("Invalid use of Null: a record of the factory table '%1' has no tag "
                                                  "(expected tag %2).").arg(path).arg(t));
            // Worked cases: tags 0,1,1 give tag 1 at t=2, a repeat; tags 0,2 give tag 2 at t=1, so
            // tag 1 is missing; a negative tag is no tag at all.
            if (tag != t) {
                if (tag < 0)
                    throw AppError(Database::ErrEngine, QStringLiteral("The factory table '%1' holds a record for tag %2, "
                                                                       "which is not a tag (expected tag %3).")
                                                           .arg(path).arg(tag).arg(t));
                // Read in tag order, a tag below the expected one came before.
                if (tag < t)
                    throw AppError(Database::ErrEngine, QStringLiteral("The factory table '%1' holds tag %2 more than once.")
                                                           .arg(path).arg(tag));
                throw AppError(Database::ErrEngine, QStringLiteral("The factory table '%1' has no record for tag %2 (the next record is tag %3).")
                                                       .arg(path).arg(t).arg(tag));
            }
        }
        ClassOrvanta::ParamRow &row = rows[t];
        row.min = readLong(rs, QStringLiteral("Min"), t, path);
        row.max = readLong(rs, QStringLiteral("Max"), t, path);
        row.attributes = readLong(rs, QStringLiteral("Attributes"), t, path);
        row.preset = readLong(rs, QStringLiteral("Preset"), t, path);
        row.value = readLong(rs, QStringLiteral("Value"), t, path);
        row.name = readText(rs, QStringLiteral("Name"), t, path);
        row.block = readText(rs, QStringLiteral("Block"), t, path);
        // Source and write state are not in the file; every row starts unlinked and in step.
        row.source = 0;
        row.writeState = WriteInStep;
    }
    return rows;
}

} // namespace

QVector<ClassOrvanta::ParamRow> FactoryTable::read(const QString &path)
{
    // A missing path or a directory raises file-not-found before any cache lookup.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw AppError(Database::ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    // The absolute path is the key, so different spellings of one file share one entry.
    const QString key = info.absoluteFilePath();
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    const qint64 size = info.size();
    auto it = cache().constFind(key);
    // All three of modification time, change time and size must match, or the file is read again.
    if (it != cache().constEnd() && it->modified == modified && it->changed == changed && it->size == size)
        return it->rows;
    CachedTable entry;
    // The cache entry is filled only after readFile returns, so a throw leaves any earlier entry
    // in place.
    entry.rows = readFile(path);
    entry.modified = modified;
    entry.changed = changed;
    entry.size = size;
    cache().insert(key, entry);
    return entry.rows;
}

void FactoryTable::clearCache()
{
    cache().clear();
}

void FactoryTable::requireProgramTags(int count, const QString &path)
{
    // Tags run 0 to count-1, so count must exceed HighestFixedTag for that tag to exist; a count
    // equal to it falls one tag short.
    if (count > HighestFixedTag)
        return;
    throw AppError(AppError::SubscriptOutOfRange,
                   QStringLiteral("The factory table '%1' holds %2 tags (0 to %3), but the program needs every tag "
                                  "up to tag %4 (the drive model).")
                       .arg(path).arg(count).arg(count - 1).arg(HighestFixedTag));
}

void FactoryTable::LoadFactoryPresets(ClassOrvanta &device)
{
    // Replaces the whole factory copy; if read throws, m_factory is left unchanged.
    device.m_factory = read(ClassOrvanta::presetsFile());
}
