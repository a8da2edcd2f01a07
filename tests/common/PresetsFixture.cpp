/*
 * Writes factory tables for model tests into a database file. ScopedPresets writes one into its
 * own temporary folder, points ClassOrvanta at it, and restores the earlier choice when destroyed.
 */
#include "PresetsFixture.h"

#include "model/ClassOrvanta.h"
#include "model/FactoryTable.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"

#include <QFile>

namespace PresetsFixture {

QVector<Row> plainRows(int count)
{
    QVector<Row> rows(count);
    for (int t = 0; t < count; ++t)
        rows[t].name = QStringLiteral("Param %1").arg(t);
    return rows;
}

void write(const QString &path, const QVector<Row> &rows, const Options &options)
{
    QFile::remove(path);
    using T = Database::FieldType;
    const QVector<Database::Field> all = {
        {QStringLiteral("Tag"), T::Int16},        {QStringLiteral("Min"), T::Int32},
        {QStringLiteral("Max"), T::Int32},        {QStringLiteral("Attributes"), T::Int32},
        {QStringLiteral("Preset"), T::Int32},     {QStringLiteral("Value"), T::Int32},
        {QStringLiteral("Name"), T::Text, 40},    {QStringLiteral("Block"), T::Text, 50},
    };
    QVector<Database::Field> fields;
    for (const Database::Field &f : all) {
        // When tagField is false, Tag is dropped whatever omitFields says; any other field is
        // dropped only when it is listed in omitFields.
        if (f.name == QLatin1String("Tag") && !options.tagField)
            continue;
        if (!options.omitFields.contains(f.name))
            fields.append(f);
    }
    auto db = Database::create(path);
    db->createTable(options.table, fields);
    db->beginTransaction();
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        // Rows beyond the tags list take their index as tag, so tags {5} with three rows gives 5,
        // 1 and 2.
        const int tag = i < options.tags.size() ? options.tags[i] : i;
        const QVector<QPair<QString, QVariant>> values = {
            {QStringLiteral("Tag"), tag},          {QStringLiteral("Min"), r.min},
            {QStringLiteral("Max"), r.max},        {QStringLiteral("Attributes"), r.attributes},
            {QStringLiteral("Preset"), r.preset},  {QStringLiteral("Value"), r.value},
            {QStringLiteral("Name"), r.name},      {QStringLiteral("Block"), r.block},
        };
        QVector<QPair<QString, QVariant>> record;
        for (const auto &v : values) {
            bool present = false;
            for (const Database::Field &f : fields)
                present = present || f.name == v.first;
            // A value whose field was left out, or whose (row, field) pair is in nullFields, is
            // not added, so that record holds no value there.
            if (!present || options.nullFields.contains(qMakePair(i, v.first)))
                continue;
            record.append(v);
        }
        db->addRecord(options.table, record);
    }
    db->commit();
    // The cache is cleared after the commit, so nothing cached from the old file is used once the
    // new rows are in place.
    FactoryTable::clearCache();
}

ScopedPresets::ScopedPresets(const QVector<Row> &rows, const Options &options)
    : m_path(m_dir.filePath(QStringLiteral("Presets.fil"))), m_previous(ClassOrvanta::presetsFile())
{
    write(m_path, rows, options);
    ClassOrvanta::setPresetsFile(m_path);
}

ScopedPresets::~ScopedPresets()
{
    // Back to the program folder's table when that was the choice before.
    const bool wasDefault = m_previous == AppPaths::programFile(QStringLiteral("Presets.fil"));
    ClassOrvanta::setPresetsFile(wasDefault ? QString() : m_previous);
}

} // namespace PresetsFixture
