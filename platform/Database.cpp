/*
 * Wraps one named Qt SQLite connection per Database object. open and create check the path and the
 * file before handing the object back, and every later call looks the connection up by name rather
 * than holding a QSqlDatabase. createTable turns each Field into a column type plus named CHECK
 * constraints. openRecordset copies a whole query result into a DatabaseRecordset, whose cursor
 * only moves forward over that copy. Driver failures become AppError, preferring the database's
 * own text to the driver's. checkIntact adds a header-against-size test before the engine's own
 * check.
 */
#include "platform/Database.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Each connect call takes the next value, so two live Database objects never share a connection
// name, even when made on different threads.
QAtomicInteger<quint64> connectionCounter;

// Example: Field{"Name", Text, 40, false} gives VARCHAR(40) with a check named "Name: at most 40
// characters" on length("Name") <= 40 and one named "Name: no zero-length text" on length("Name")
// > 0.
QString typeClause(const Database::Field &field)
{
    // Named checks, so a refused value is reported by what it broke
    // ("CHECK constraint failed: Name: at most 40 characters").
    const QString name = Database::quoteName(field.name);
    // Each rule lets Null through, so no column becomes required by its type alone; the constraint
    // name is quoted like a field name because it holds spaces and a colon.
    auto check = [&](const QString &rule, const QString &condition) {
        return QStringLiteral(" CONSTRAINT %1 CHECK (%2 IS NULL OR %3)")
            .arg(Database::quoteName(field.name + QStringLiteral(": ") + rule), name, condition);
    };
    switch (field.type) {
    case Database::FieldType::Int16:
        // The typeof test is needed because a real such as 1.5 is stored unchanged in a SMALLINT
        // column and would pass the range test alone.
        return QStringLiteral("SMALLINT")
            + check(QStringLiteral("a 16-bit integer"),
                    QStringLiteral("(typeof(%1) = 'integer' AND %1 BETWEEN -32768 AND 32767)").arg(name));
    case Database::FieldType::Int32:
        return QStringLiteral("INTEGER")
            + check(QStringLiteral("a 32-bit integer"),
                    QStringLiteral("(typeof(%1) = 'integer' AND %1 BETWEEN -2147483648 AND 2147483647)").arg(name));
    case Database::FieldType::Text: {
        // A size of 0 or below gives an unbounded TEXT with no length rule; SQLite ignores the
        // length in VARCHAR(n), which is why the explicit length check follows.
        QString clause = field.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(field.size) : QStringLiteral("TEXT");
        if (field.size > 0)
            clause += check(QStringLiteral("at most %1 characters").arg(field.size),
                            QStringLiteral("length(%1) <= %2").arg(name).arg(field.size));
        if (!field.allowZeroLength)
            clause += check(QStringLiteral("no zero-length text"), QStringLiteral("length(%1) > 0").arg(name));
        return clause;
    }
    }
    // Reached only for a FieldType value outside the three enumerators.
    return QStringLiteral("TEXT");
}

// Where a file shorter than its header says has lost its end: the engine reads
// the pages it lacks as if they were there, so its own check may pass the
// file and a read then finds blanks in place of values. The count in the
// header is trusted only when the header marks it as current (bytes 24-27
// equal to bytes 92-95), as the engine does. Empty: whole, or no such header.
QString missingEnd(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The header is the first 100 bytes; a shorter file, or one without the 16-byte magic string
    // (the literal includes its closing NUL), is not judged.
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QString();
    // Reads a big-endian unsigned number of the given width at the given offset, as the header
    // stores them.
    const auto number = [&header](int at, int bytes) {
        quint32 n = 0;
        for (int i = 0; i < bytes; ++i)
            n = n << 8 | quint8(header.at(at + i));
        return n;
    };
    // Offset 16 holds the page size in two bytes; 65536 does not fit there and is stored as 1.
    const quint32 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    const quint32 pages = number(28, 4);
    // Offset 28 is the page count; a zero count gives no size to compare against, so nothing is
    // claimed.
    if (pages == 0 || number(24, 4) != number(92, 4))
        return QString();
    // Example: 10 pages of 4096 bytes expect 40960 bytes; a 36864-byte file yields "the file holds
    // 36864 bytes of the 40960 its 10 pages take", while a longer file passes.
    const qint64 expected = qint64(pages) * pageSize;
    if (file.size() >= expected)
        return QString();
    return QStringLiteral("the file holds %1 bytes of the %2 its %3 pages take").arg(file.size()).arg(expected).arg(pages);
}

} // namespace

// Never returns an empty text, so every AppError built from it carries a message.
QString Database::errorText(const QSqlError &error)
{
    // The database's own text says what went wrong ("no such table: X");
    // the driver's adds only where it happened ("Unable to fetch row").
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    return text;
}

// Example: ab"c becomes "ab""c", so an embedded quote cannot end the quoted identifier early.
QString Database::quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Database::Database(const QString &path, const QString &connection)
    : m_path(path), m_connection(connection)
{
}

// The inner scope drops the QSqlDatabase handle before removeDatabase; Qt warns about a connection
// still in use if a handle outlives its removal.
Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

std::unique_ptr<Database> Database::connect(const QString &path, bool readOnly)
{
    // Example: the first connection is dravix-db-0 and the next dravix-db-1.
    const QString connection = QStringLiteral("dravix-db-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    // The object is made before the connection so that, if opening fails, its destructor removes
    // the registered connection as the exception leaves.
    std::unique_ptr<Database> result(new Database(path, connection));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            failure = errorText(db.lastError());
    }
    // Thrown only after the scope has ended, so no QSqlDatabase handle is alive when result's
    // destructor removes the connection.
    if (!failure.isEmpty())
        throw result->engineError(QStringLiteral("Cannot open database"), failure);
    return result;
}

std::unique_ptr<Database> Database::open(const QString &path, OpenMode mode)
{
    // The driver says only "unable to open database file" whatever the cause;
    // a file the user may not read is named as such.
    if (!path.isEmpty()) {
        // Only an actual open tells a refused read apart; any error other than EACCES falls
        // through to the existence checks below.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else if (errno == EACCES)
            throw AppError(ErrPermissionDenied, QStringLiteral("Permission denied: '%1' cannot be read.").arg(path));
    }
    const QFileInfo info(path);
    // An empty path, a missing path and a folder all give ErrFileNotFound; a symbolic link to a
    // file passes, because QFileInfo follows it.
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw AppError(ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    std::unique_ptr<Database> db = connect(path, mode == OpenMode::ReadOnly);
    // SQLite only reads the file at the first statement: check it now, so a
    // file that is not a database fails here and not at some later read.
    QSqlQuery probe(QSqlDatabase::database(db->m_connection, false));
    // sqlite_master exists in every database, so this query fails when the file cannot be read as
    // one, and the error then names the path.
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString text = errorText(probe.lastError());
        throw AppError(ErrNotADatabase, QStringLiteral("Unrecognized database format '%1': %2").arg(path, text));
    }
    return db;
}

std::unique_ptr<Database> Database::create(const QString &path)
{
    if (path.isEmpty())
        throw AppError(ErrEngine, QStringLiteral("No database file name given."));
    // A dangling symbolic link is refused too: exists() follows the link and answers false, but
    // opening would create the file at the link's target.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw AppError(ErrDatabaseExists, QStringLiteral("Database already exists: '%1'.").arg(path));
    std::unique_ptr<Database> db = connect(path, false);
    // The file appears on the first write; make it exist now, as a created
    // database does, with the text encoding fixed.
    db->exec(QStringLiteral("PRAGMA encoding = 'UTF-8'"));
    db->exec(QStringLiteral("PRAGMA user_version = 1"));
    return db;
}

void Database::checkIntact() const
{
    // The size test runs first, so a cut file is reported by what is missing rather than by
    // whatever quick_check finds.
    const QString cut = missingEnd(m_path);
    if (!cut.isEmpty())
        throw AppError(ErrDamaged, QStringLiteral("Damaged database '%1': %2").arg(m_path, cut));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString finding;
    // quick_check(1) stops at the first problem and returns one row: "ok" when the file is sound,
    // otherwise the problem's own text.
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")))
        finding = errorText(query.lastError());
    else if (!query.next())
        finding = QStringLiteral("no answer");
    else if (query.value(0).toString() != QLatin1String("ok"))
        finding = query.value(0).toString();
    if (!finding.isEmpty())
        throw AppError(ErrDamaged, QStringLiteral("Damaged database '%1': %2").arg(m_path, finding));
}

// Example: "Cannot open database", path /x.db and text "unable to open database file" give "Cannot
// open database '/x.db': unable to open database file", numbered ErrEngine unless another number
// is passed.
AppError Database::engineError(const QString &what, const QString &driverText, long number) const
{
    return AppError(number, QStringLiteral("%1 '%2': %3").arg(what, m_path, driverText));
}

// The error carries only the database's text, not the statement that failed.
void Database::exec(const QString &sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(sql))
        throw AppError(ErrEngine, errorText(query.lastError()));
}

QStringList Database::tables() const
{
    QStringList names = QSqlDatabase::database(m_connection, false).tables(QSql::Tables);
    // Names starting with sqlite_ belong to the engine's own tables; sort() is case-sensitive, so
    // "Zeta" comes before "alpha".
    names.removeIf([](const QString &n) { return n.startsWith(QLatin1String("sqlite_")); });
    names.sort();
    return names;
}

bool Database::hasTable(const QString &table) const
{
    // Case-insensitive, as SQLite table names are: hasTable("PARAMS") finds a table created as
    // Params.
    return tables().contains(table, Qt::CaseInsensitive);
}

QStringList Database::fields(const QString &table) const
{
    // Checked first because record() of a missing table gives an empty record instead of failing.
    if (!hasTable(table))
        throw AppError(ErrTableNotFound, QStringLiteral("Table '%1' not found in '%2'.").arg(table, m_path));
    const QSqlRecord record = QSqlDatabase::database(m_connection, false).record(table);
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

void Database::createTable(const QString &table, const QVector<Field> &fields)
{
    // Refused here because CREATE TABLE with no columns is not valid SQL.
    if (fields.isEmpty())
        throw AppError(ErrEngine, QStringLiteral("Table '%1' has no fields.").arg(table));
    QStringList columns;
    for (const Field &f : fields)
        columns << quoteName(f.name) + QLatin1Char(' ') + typeClause(f);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(table), columns.join(QLatin1String(", "))));
}

void Database::beginTransaction()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Goes through the driver's transaction support rather than exec; commit and rollback follow
    // the same pattern and raise ErrEngine with the database's text.
    if (!db.transaction())
        throw AppError(ErrEngine, errorText(db.lastError()));
}

void Database::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit())
        throw AppError(ErrEngine, errorText(db.lastError()));
}

void Database::rollback()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.rollback())
        throw AppError(ErrEngine, errorText(db.lastError()));
}

void Database::addRecord(const QString &table, const QVector<QPair<QString, QVariant>> &values)
{
    // With no values there is no field list, and addRecords refuses an empty one, so a row of
    // defaults is inserted directly; the table check gives ErrTableNotFound instead of a bare
    // engine error.
    if (values.isEmpty()) {
        if (!hasTable(table))
            throw AppError(ErrTableNotFound, QStringLiteral("Table '%1' not found in '%2'.").arg(table, m_path));
        exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table)));
        return;
    }
    QStringList fields;
    QVector<QVariant> row;
    for (const auto &v : values) {
        fields << v.first;
        row << v.second;
    }
    // A single row takes the batch path, so single and bulk inserts bind their values the same
    // way.
    addRecords(table, fields, {row});
}

DatabaseRecordset Database::openRecordset(const QString &table, const QString &orderByField) const
{
    if (!hasTable(table))
        throw AppError(ErrTableNotFound, QStringLiteral("Table '%1' not found in '%2'.").arg(table, m_path));
    // Without a named field, records come in rowid order.
    const QString order = orderByField.isEmpty() ? QStringLiteral("rowid") : quoteName(orderByField);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Forward-only, because each row is copied once into the snapshot and never revisited.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quoteName(table), order)))
        throw AppError(ErrEngine, QStringLiteral("Cannot read table '%1' of '%2': %3")
                                      .arg(table, m_path, errorText(query.lastError())));
    DatabaseRecordset rs;
    rs.m_table = table;
    rs.m_header = query.record();
    const int count = rs.m_header.count();
    // Every row is copied in full, so the snapshot stays usable after the query is gone; its
    // memory grows with the table.
    while (query.next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = query.value(i);
        rs.m_records.append(std::move(row));
    }
    // next() returning false can mean a read error as well as the end; this check tells the two
    // apart.
    if (query.lastError().isValid())
        throw AppError(ErrEngine, QStringLiteral("Cannot read table '%1' of '%2': %3")
                                      .arg(table, m_path, errorText(query.lastError())));
    return rs;
}

void DatabaseRecordset::moveNext()
{
    // Stops one past the last record, so eof() stays true and further calls change nothing.
    if (m_current < m_records.size())
        ++m_current;
}

QString DatabaseRecordset::fieldName(int index) const
{
    if (index < 0 || index >= m_header.count())
        throw AppError::subscript();
    return m_header.fieldName(index);
}

QVariant DatabaseRecordset::value(int index) const
{
    // The field check comes before the eof check, so a bad index reports ErrFieldNotFound even on
    // an empty snapshot.
    if (index < 0 || index >= m_header.count())
        throw AppError(Database::ErrFieldNotFound, QStringLiteral("Item not found in this collection."));
    if (eof())
        throw AppError(3021, QStringLiteral("No current record."));
    return m_records[m_current][index];
}

QVariant DatabaseRecordset::value(const QString &field) const
{
    // QSqlRecord::indexOf ignores case, so value("name") finds a field called Name.
    const int index = m_header.indexOf(field);
    if (index < 0)
        throw AppError(Database::ErrFieldNotFound,
                       QStringLiteral("Item not found in this collection: field '%1' of table '%2'.").arg(field, m_table));
    return value(index);
}
