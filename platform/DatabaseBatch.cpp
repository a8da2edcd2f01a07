/*
 * Inserts many rows into one table through a single prepared INSERT whose placeholders follow the
 * given field order, binding and executing each row in turn. It opens no transaction of its own,
 * so rows already inserted stay when a later row fails, unless the caller has begun one.
 */
#include "platform/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

void Database::addRecords(const QString &table, const QStringList &fields, const QVector<QVector<QVariant>> &rows)
{
    if (fields.isEmpty())
        throw AppError(ErrEngine, QStringLiteral("No fields given for table '%1'.").arg(table));
    QStringList names;
    QStringList marks;
    for (const QString &f : fields) {
        names << quoteName(f);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteName(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.prepare(sql))
        throw AppError(hasTable(table) ? ErrEngine : ErrTableNotFound, errorText(query.lastError()));
    for (const QVector<QVariant> &row : rows) {
        if (row.size() != fields.size())
            throw AppError(ErrEngine, QStringLiteral("A record for table '%1' has %2 values for %3 fields.")
                                          .arg(table).arg(row.size()).arg(fields.size()));
        for (int i = 0; i < row.size(); ++i)
            query.bindValue(i, row[i]);
        if (!query.exec())
            throw AppError(ErrEngine, errorText(query.lastError()));
    }
}
