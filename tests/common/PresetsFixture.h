#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtGlobal>

// Small factory tables for tests of the model: write a "Settings" table of
// given rows to a file, and optionally make it the table new devices read.
namespace PresetsFixture {

struct Row {
    qint32 min = 0;
    qint32 max = 1000;
    qint32 attributes = 0;
    qint32 preset = 0;
    qint32 value = 0;
    QString name;
    QString block = QStringLiteral("General");
};

// count plain read/write rows: limits 0..1000, name "Param <tag>".
QVector<Row> plainRows(int count);

struct Options {
    bool tagField = true;                      // write a "Tag" field (record position by default)
    QVector<int> tags;                         // explicit "Tag" values, one per row
    QStringList omitFields;                    // fields left out of the table
    QVector<QPair<int, QString>> nullFields;   // (row, field) left without a value
    QString table = QStringLiteral("Settings");
};

// Writes the factory table (replacing the file) and forgets any cached read
// of it. Raises AppError when the file cannot be written.
void write(const QString &path, const QVector<Row> &rows, const Options &options = Options());

// A factory table in a temporary folder that new devices read for as long
// as this object lives; the previous choice comes back afterwards.
class ScopedPresets
{
public:
    explicit ScopedPresets(const QVector<Row> &rows, const Options &options = Options());
    ~ScopedPresets();
    ScopedPresets(const ScopedPresets &) = delete;
    ScopedPresets &operator=(const ScopedPresets &) = delete;
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_previous;
};

} // namespace PresetsFixture
