// Build step: turns the factory parameter table's text source into the
// database Presets.fil that every device reads when it is created.
//
//     make_presets <presets.csv> <Presets.fil>
//
// The database is written beside the target under a temporary name and moved
// into place only when complete, so an interrupted build never leaves a
// half-written table for the program or the tests to read.

#include "PresetTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

// Prints the message to stderr and returns 1, so main can return its result directly.
int fail(const QString &message)
{
    std::fprintf(stderr, "make_presets: %s\n", qPrintable(message));
    return 1;
}

// What the database cannot hold or a device cannot read back; the fuller
// consistency check is the factory table test.
QString structuralError(const QString &source, const QVector<PresetTable::Record> &records)
{
    if (records.isEmpty())
        return QStringLiteral("%1: the table has no records").arg(source);
    for (int i = 0; i < records.size(); ++i) {
        const PresetTable::Record &r = records.at(i);
        const QString at = QStringLiteral("%1:%2: tag %3: ").arg(source).arg(r.line).arg(r.tag);
        // A tag must equal its position, so tags start at 0 and have no gaps; tags 0, 1, 3 fail at
        // the third record with "expected tag 2".
        if (r.tag != i)
            return at + QStringLiteral("expected tag %1 (tags run from 0 without gaps)").arg(i);
        if (r.name.isEmpty())
            return at + QStringLiteral("Name is empty");
        // The limit matches the TEXT(40) Name column created in writeDatabase.
        if (r.name.size() > 40)
            return at + QStringLiteral("Name is longer than 40 characters");
        if (r.block.isEmpty())
            return at + QStringLiteral("Block is empty");
        const qint64 numbers[] = {r.min, r.max, r.attributes, r.preset, r.value};
        for (qint64 n : numbers) {
            // The check covers the qint32 casts in writeDatabase: parseNumber gives qint64, so
            // 0x80000000 (2147483648) is refused here and never wraps.
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                return at + QStringLiteral("%1 does not fit a 32-bit value").arg(n);
        }
    }
    return {};
}

QString writeDatabase(const QString &path, const QVector<PresetTable::Record> &records)
{
    // A named connection leaves the default connection alone and is dropped by removeDatabase at
    // the end.
    const QString connection = QStringLiteral("make_presets");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            return db.lastError().text();
        QSqlQuery query(db);
        // Keeps the first failure in error and returns true only while there has been none.
        auto run = [&](const QString &sql) {
            if (!query.exec(sql))
                error = QStringLiteral("%1: %2").arg(sql, query.lastError().text());
            return error.isEmpty();
        };
        // All rows go in one transaction, so the file holds either every record or none of them.
        if (run(QStringLiteral(
                "CREATE TABLE Settings (Tag INTEGER PRIMARY KEY, Min INTEGER NOT NULL, "
                "Max INTEGER NOT NULL, Attributes INTEGER NOT NULL, Preset INTEGER NOT NULL, "
                "Value INTEGER NOT NULL, Name TEXT(40) NOT NULL, Block TEXT NOT NULL)"))
            && db.transaction()) {
            // Prepared once with positional placeholders; each bind below must follow the column
            // order of this statement.
            if (!query.prepare(QStringLiteral(
                    "INSERT INTO Settings (Tag, Min, Max, Attributes, Preset, Value, Name, Block) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
                error = query.lastError().text();
            for (const PresetTable::Record &r : records) {
                // Stops at the first failure, including a failed prepare.
                if (!error.isEmpty())
                    break;
                query.addBindValue(r.tag);
                query.addBindValue(qint32(r.min));
                query.addBindValue(qint32(r.max));
                query.addBindValue(qint32(r.attributes));
                query.addBindValue(qint32(r.preset));
                query.addBindValue(qint32(r.value));
                query.addBindValue(r.name);
                query.addBindValue(r.block);
                if (!query.exec())
                    error = QStringLiteral("tag %1: %2").arg(r.tag).arg(query.lastError().text());
            }
            // Commits only when every insert succeeded; any error rolls the whole table back.
            if (error.isEmpty() && !db.commit())
                error = db.lastError().text();
            if (!error.isEmpty())
                db.rollback();
        } else if (error.isEmpty()) {
            // Reached when the CREATE succeeded but the transaction could not begin.
            error = db.lastError().text();
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: make_presets <presets.csv> <Presets.fil>"));
    const QString source = args.at(1);
    const QString target = args.at(2);

    const PresetTable::Table table = PresetTable::read(source);
    if (!table.error.isEmpty())
        return fail(table.error);
    if (const QString error = structuralError(source, table.records); !error.isEmpty())
        return fail(error);

    // A temporary name beside the target keeps the rename in the same directory.
    const QString temporary = target + QStringLiteral(".tmp");
    // A stale temporary left by an earlier run is removed, since it already holds a Settings table
    // and the CREATE would fail.
    QFile::remove(temporary);
    if (const QString error = writeDatabase(temporary, table.records); !error.isEmpty()) {
        QFile::remove(temporary);
        return fail(QStringLiteral("%1: %2").arg(temporary, error));
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target, which QFile::rename does not;
    // encodeName gives the file names in the system's encoding.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(temporary);
        return fail(QStringLiteral("%1: cannot be replaced: %2")
                        .arg(target, QString::fromStdString(ec.message())));
    }
    std::printf("make_presets: %s: %lld records\n", qPrintable(QFileInfo(target).fileName()),
                qint64(table.records.size()));
    return 0;
}
