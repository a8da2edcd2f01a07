#pragma once

#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "platform/AppError.h"

class DatabaseRecordset;
class QSqlError;

// Our small database layer for the program's files (the factory table and
// parameter files), over Qt Sql with the SQLite driver. Every value goes in
// as a bound parameter; table and field names come from our own code and are
// quoted all the same. Failures raise AppError with one of the numbers below
// and the driver's description.
//
// Each object is one connection with a name of its own; it is closed and
// removed when the object goes.
class Database
{
public:
    enum ErrorNumber : long {
        ErrEngine = 3000,            // any other failure reported by the driver
        ErrFileNotFound = 3024,      // "Could not find file '<path>'."
        ErrDamaged = 3049,           // the file's own check finds it damaged
        ErrPermissionDenied = 3051,  // the user may not read the file (or its folder)
        ErrTableNotFound = 3078,     // no such table
        ErrDatabaseExists = 3204,    // create over an existing file
        ErrFieldNotFound = 3265,     // no such field in a record set
        ErrNotADatabase = 3343,      // the file is not a database we can read
    };

    enum class FieldType { Int16, Int32, Text };

    // A field of a new table. size applies to text only (0: no size limit).
    // A text field that does not allow zero-length texts refuses "" (Null stays allowed).
    struct Field {
        QString name;
        FieldType type = FieldType::Int32;
        int size = 0;
        bool allowZeroLength = true;
    };

    enum class OpenMode { ReadWrite, ReadOnly };

    // Opens an existing database file. Never creates a missing file (raises
    // ErrFileNotFound); a file that is not a database raises ErrNotADatabase.
    static std::unique_ptr<Database> open(const QString &path, OpenMode mode = OpenMode::ReadWrite);
    // Creates a new, empty database file; raises ErrDatabaseExists when a
    // file of that name is already there.
    static std::unique_ptr<Database> create(const QString &path);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }

    // Raises ErrDamaged when the file is shorter than the pages its header
    // counts (however little is missing) or the database's own check of it
    // finds it damaged (pages overwritten); reads the whole file.
    void checkIntact() const;

    // User tables, in name order.
    QStringList tables() const;
    bool hasTable(const QString &table) const;
    // The table's fields in definition order; raises ErrTableNotFound.
    QStringList fields(const QString &table) const;

    void createTable(const QString &table, const QVector<Field> &fields);

    void beginTransaction();
    void commit();
    void rollback();

    // Adds one record; fields not named stay Null.
    void addRecord(const QString &table, const QVector<QPair<QString, QVariant>> &values);
    // Adds many records with the same fields through one prepared statement
    // (a whole parameter table in a few milliseconds); each row holds one
    // value per field, in the order of `fields`.
    void addRecords(const QString &table, const QStringList &fields, const QVector<QVector<QVariant>> &rows);

    // A snapshot of the table's records, in record order (the order they were
    // added), or ordered by the given field when one is named.
    DatabaseRecordset openRecordset(const QString &table, const QString &orderByField = QString()) const;

    // Quotes a table or field name for SQL text.
    static QString quoteName(const QString &name);

private:
    Database(const QString &path, const QString &connection);
    static std::unique_ptr<Database> connect(const QString &path, bool readOnly);
    void exec(const QString &sql) const;
    AppError engineError(const QString &what, const QString &driverText, long number = ErrEngine) const;
    // The text an AppError carries for a driver failure.
    static QString errorText(const QSqlError &error);

    QString m_path;
    QString m_connection;
};

// A read-only snapshot of a table's records with a cursor, in the manner of
// a forward record set: moveFirst, moveNext, eof, field values by name.
class DatabaseRecordset
{
public:
    DatabaseRecordset() = default;

    bool eof() const { return m_current >= m_records.size(); }
    void moveFirst() { m_current = 0; }
    void moveNext();
    int recordCount() const { return int(m_records.size()); }

    int fieldCount() const { return m_header.count(); }
    QString fieldName(int index) const;
    bool hasField(const QString &field) const { return m_header.indexOf(field) >= 0; }

    // The current record's value of the field (found without regard to case,
    // as field names are); a Null shows as a QVariant whose isNull() is true.
    // Raises ErrFieldNotFound for an unknown field, and 3021 "No current
    // record." at the end.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    bool isNull(const QString &field) const { return value(field).isNull(); }

    QString table() const { return m_table; }

private:
    friend class Database;
    QString m_table;
    QSqlRecord m_header;
    QVector<QVector<QVariant>> m_records;
    int m_current = 0;
};
