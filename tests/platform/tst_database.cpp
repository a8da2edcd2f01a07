/*
 * Tests the Database wrapper on real files in a temporary directory. The tests cover tables,
 * single and batched records, recordsets, field limits, transactions, open errors and connection
 * cleanup. Each test builds its own file through Database::create and writes through the returned
 * handle. Most then reopen the file with Database::open to check what was stored. Failures arrive
 * as AppError, checked by comparing number() with Database's error constants and by finding the
 * named field, table or file in description().
 */
#include "platform/Database.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Shared schema: a 16-bit Tag, a 32-bit Min and a Name of at most 40 characters; fieldLimits
    // probes exactly these bounds.
    static QVector<Database::Field> settingsFields()
    {
        using T = Database::FieldType;
        return {{"Tag", T::Int16}, {"Min", T::Int32}, {"Name", T::Text, 40}};
    }

private slots:
    void roundTripInRecordOrder()
    {
        const QString file = path("round.db");
        {
            auto db = Database::create(file);
            db->createTable("Settings", settingsFields());
            db->beginTransaction();
            // added out of tag order: a plain read keeps the order of adding
            for (int tag : {2, 0, 1})
                db->addRecord("Settings", {{"Tag", tag}, {"Min", -100000 * tag}, {"Name", QString("P%1").arg(tag)}});
            db->addRecord("Settings", {{"Tag", 3}});   // Min and Name stay Null
            db->commit();
        }
        auto db = Database::open(file, Database::OpenMode::ReadOnly);
        QCOMPARE(db->tables(), QStringList{"Settings"});
        QCOMPARE(db->fields("Settings"), (QStringList{"Tag", "Min", "Name"}));
        auto rs = db->openRecordset("Settings");
        // The count is known straight after opening, before any move.
        QCOMPARE(rs.recordCount(), 4);
        QStringList names;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            names << rs.value("name").toString();   // field names ignore case
        // The fourth record's Null Name reads back as an empty string through toString(); isNull
        // below tells the two apart.
        QCOMPARE(names, (QStringList{"P2", "P0", "P1", ""}));
        rs.moveFirst();
        // The first record in adding order is tag 2, so Min is -100000 * 2 = -200000, a value only
        // the 32-bit field can hold.
        QCOMPARE(rs.value("Min").toInt(), -200000);
        // The second argument orders by Tag, so the cursor starts on tag 0 and three moves reach
        // tag 3, the record added with only Tag set.
        auto ordered = db->openRecordset("Settings", "Tag");
        QCOMPARE(ordered.value("Tag").toInt(), 0);
        ordered.moveNext();
        ordered.moveNext();
        ordered.moveNext();
        QVERIFY(ordered.isNull("Min"));
        QVERIFY(ordered.isNull("Name"));
        QVERIFY(!ordered.isNull("Tag"));
        try {
            (void)ordered.value("Max");
            QFAIL("no error for an unknown field");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), long(Database::ErrFieldNotFound));
            QVERIFY(e.description().contains("Max"));
        }
        // Moving past the last of the four records turns eof() true.
        ordered.moveNext();
        QVERIFY(ordered.eof());
    }

    void valuesAreBoundNotSpliced()
    {
        const QString file = path("bound.db");
        auto db = Database::create(file);
        db->createTable("Properties", {{"Notes", Database::FieldType::Text, 255}});
        // The text closes a quote and adds a statement of its own; reading it back unchanged shows
        // it was stored as data and the table still exists.
        const QString nasty = "x'); DROP TABLE \"Properties\"; --";
        db->addRecord("Properties", {{"Notes", nasty}});
        auto rs = db->openRecordset("Properties");
        QCOMPARE(rs.value("Notes").toString(), nasty);
    }

    void batchOfRecords()
    {
        auto db = Database::create(path("batch.db"));
        db->createTable("Settings", settingsFields());
        // Each row gives values in the order of the field list; the apostrophe is stored as is and
        // an invalid QVariant becomes Null.
        db->addRecords("Settings", {"Tag", "Name"}, {{5, "a'b"}, {6, QVariant()}});
        auto rs = db->openRecordset("Settings");
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.value("Name").toString(), QString("a'b"));
        rs.moveNext();
        QCOMPARE(rs.value("Tag").toInt(), 6);
        QVERIFY(rs.isNull("Name"));
        // A row with fewer values than named fields is refused with an AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, db->addRecords("Settings", {"Tag", "Name"}, {{7}}));
    }

    void fieldLimits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // Rows sit just inside and just outside each limit: 32767 is the largest 16-bit value,
        // -2147483648 the smallest 32-bit one, and Name holds 40 characters.
        QTest::newRow("int16 max") << "Tag" << QVariant(32767) << true;
        QTest::newRow("int16 over") << "Tag" << QVariant(32768) << false;
        QTest::newRow("int32 min") << "Min" << QVariant(qint64(-2147483648LL)) << true;
        QTest::newRow("int32 over") << "Min" << QVariant(qint64(2147483648LL)) << false;
        QTest::newRow("text at size") << "Name" << QVariant(QString(40, 'a')) << true;
        QTest::newRow("text over size") << "Name" << QVariant(QString(41, 'a')) << false;
        QTest::newRow("zero length refused") << "Strict" << QVariant(QString("")) << false;
        QTest::newRow("zero length allowed") << "Name" << QVariant(QString("")) << true;
    }

    void fieldLimits()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        // One file per data row, named by its tag; the remove clears a file left by an earlier
        // run, since create refuses an existing file.
        const QString file = path(QString("limits-%1.db").arg(QTest::currentDataTag()));
        QFile::remove(file);
        auto db = Database::create(file);
        auto fields = settingsFields();
        // Strict is a Text field of size 10 whose fourth value, false, makes it refuse empty text,
        // unlike Name.
        fields.append({"Strict", Database::FieldType::Text, 10, false});
        db->createTable("Settings", fields);
        bool ok = true;
        try {
            db->addRecord("Settings", {{field, value}});
        } catch (const AppError &e) {
            ok = false;
            // says which field and what it takes
            QVERIFY2(e.description().contains(field + ": "), qPrintable(e.description()));
        }
        // The check holds both ways: a value wrongly accepted fails here just as one wrongly
        // refused.
        QCOMPARE(ok, accepted);
    }

    void missingFileIsNeverCreated_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-only") << int(Database::OpenMode::ReadOnly);
        QTest::newRow("read-write") << int(Database::OpenMode::ReadWrite);
    }

    void missingFileIsNeverCreated()
    {
        QFETCH(int, mode);
        const QString file = path("missing.db");
        try {
            // The mode travels as an int in the data table and is cast back here.
            Database::open(file, Database::OpenMode(mode));
            QFAIL("no error for a missing file");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), long(Database::ErrFileNotFound));
            QVERIFY(e.description().contains(file));
        }
        // A failed open in either mode must not leave an empty file behind.
        QVERIFY(!QFile::exists(file));
    }

    // Opening a database the user may not read says so. The super-user reads
    // everything, so as root the open runs in a child process that has
    // given up its rights.
    void unreadableFileIsAPermissionError()
    {
        QTemporaryDir dir;
        // Owner rwx and other r-x let a process under other ids enter the directory, so only the
        // file's own mode stops it.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString file = dir.filePath("locked.db");
        Database::create(file)->createTable("T", {{"A", Database::FieldType::Int32}});
        // Mode 0 removes every read bit, so only the super-user can still read the file.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0), 0);
        // Yields the error as "number description", or an empty string if the open succeeds, which
        // then fails the comparison at the end.
        auto openError = [&file]() -> QString {
            try {
                Database::open(file, Database::OpenMode::ReadOnly);
            } catch (const AppError &e) {
                return QString::number(e.number()) + QLatin1Char(' ') + e.description();
            }
            return QString();
        };
        QString error;
        if (::geteuid() != 0) {
            error = openError();
        } else {
            int pipe[2];
            QCOMPARE(::pipe(pipe), 0);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(pipe[0]);
                // Status stays 1 unless the ids drop and the write completes; _exit ends the child
                // without the exit handlers and destructors it shares with the parent.
                int status = 1;
                // The group goes first, since once the user id is given up the process may no
                // longer change its group.
                if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                    const QByteArray text = openError().toUtf8();
                    status = ::write(pipe[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
                }
                ::_exit(status);
            }
            ::close(pipe[1]);
            // The parent closed its write end, so read returns 0 once the child exits, ending the
            // loop.
            QByteArray text;
            char buffer[512];
            for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
                text.append(buffer, n);
            ::close(pipe[0]);
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // A non-zero status means the ids could not be dropped or the text was cut short.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            error = QString::fromUtf8(text);
        }
        // Number and text must match exactly, with the path in quotes.
        QCOMPARE(error, QStringLiteral("%1 Permission denied: '%2' cannot be read.")
                            .arg(long(Database::ErrPermissionDenied)).arg(file));
    }

    void readOnlyRefusesWrites()
    {
        const QString file = path("ro.db");
        Database::create(file)->createTable("T", {{"A", Database::FieldType::Int32}});
        auto db = Database::open(file, Database::OpenMode::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(AppError, db->addRecord("T", {{"A", 1}}));
        // The refused write leaves the table empty.
        QCOMPARE(db->openRecordset("T").recordCount(), 0);
    }

    void notADatabase()
    {
        const QString file = path("text.db");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
        f.close();
        try {
            Database::open(file, Database::OpenMode::ReadOnly);
            QFAIL("no error for a text file");
        } catch (const AppError &e) {
            // A file of text bytes gets its own error number, distinct from a missing or
            // unreadable file.
            QCOMPARE(e.number(), long(Database::ErrNotADatabase));
        }
    }

    void createRefusesExistingFileAndMissingTableIsNamed()
    {
        const QString file = path("exists.db");
        // The returned handle is dropped at once, but the file stays.
        Database::create(file);
        QVERIFY(QFile::exists(file));
        QVERIFY_THROWS_EXCEPTION(AppError, Database::create(file));
        auto db = Database::open(file);
        try {
            db->openRecordset("Settings");
            QFAIL("no error for a missing table");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), long(Database::ErrTableNotFound));
            QVERIFY(e.description().contains("Settings"));
        }
    }

    void rollbackDropsRecords()
    {
        auto db = Database::create(path("tx.db"));
        db->createTable("T", {{"A", Database::FieldType::Int32}});
        db->beginTransaction();
        db->addRecord("T", {{"A", 1}});
        // rollback discards what addRecord wrote since beginTransaction.
        db->rollback();
        QCOMPARE(db->openRecordset("T").recordCount(), 0);
    }

    void connectionsAreRemoved()
    {
        // Counted relative to the connections already open, so those of other tests don't matter.
        const int before = QSqlDatabase::connectionNames().size();
        {
            auto a = Database::create(path("c1.db"));
            auto b = Database::open(path("c1.db"));
            // Each handle opens its own named connection, even on the same file.
            QCOMPARE(QSqlDatabase::connectionNames().size(), before + 2);
        }
        QCOMPARE(QSqlDatabase::connectionNames().size(), before);
    }
};

// A QCoreApplication is enough; the moc include is needed because the Q_OBJECT class lives in this
// .cpp file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
