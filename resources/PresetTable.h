#pragma once

// Reader of the factory parameter table's text source (resources/presets.csv),
// shared by the build step that turns it into Presets.fil and by the tests
// that check it. Header only, QtCore only.
//
// The source is comma-separated text, one record per tag in tag order:
//     Tag,Name,Block,Min,Max,Attributes,Preset,Value,Comment
// The first non-comment line is that header. Lines starting with "#" and
// blank lines are ignored. Fields may be double-quoted ("" inside quotes is
// one quote).
//
// Numbers are decimal or 0x-hexadecimal. Two words stand for numbers that
// depend on the table itself, so that adding records keeps them right:
//     last   the highest tag of the table (the maximum of a selector)
//     count  the number of records (what the drive reports as its count)
// Attributes are a number or words joined by blanks:
//     d0..d3 decimal places    u0..u31 unit type (bits 5 to 9)
//     ro read only   icr changeable only when stopped
//     dst destination selector   src source selector   uns unsigned
// e.g. "d2 u1" is a percentage with two decimals, "ro u7" a read-only
// Open/Closed status.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>
#include <optional>

namespace PresetTable {

struct Record {
    int tag = 0;
    QString name;
    QString block;
    qint64 min = 0;
    qint64 max = 0;
    qint64 attributes = 0;
    qint64 preset = 0;
    qint64 value = 0;
    QString comment;
    int line = 0;          // line of the source, for messages
};

struct Table {
    QVector<Record> records;
    QString error;         // empty when the source was read
};

inline const QStringList &columns()
{
    static const QStringList names = {
        QStringLiteral("Tag"), QStringLiteral("Name"), QStringLiteral("Block"),
        QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Attributes"),
        QStringLiteral("Preset"), QStringLiteral("Value"), QStringLiteral("Comment")};
    return names;
}

// Splits one line into fields; nullopt when a quote is left open.
inline std::optional<QStringList> splitLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    if (quoted)
        return std::nullopt;
    fields << field;
    return fields;
}

// A number field; "last" and "count" need the record count.
inline std::optional<qint64> parseNumber(const QString &raw, int recordCount)
{
    const QString text = raw.trimmed();
    if (text == QLatin1String("last"))
        return recordCount - 1;
    if (text == QLatin1String("count"))
        return recordCount;
    bool ok = false;
    qint64 v = 0;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("-0x"))) {
        const bool negative = text.startsWith(u'-');
        v = text.mid(negative ? 3 : 2).toLongLong(&ok, 16);
        if (negative)
            v = -v;
    } else {
        v = text.toLongLong(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    return v;
}

inline std::optional<qint64> parseAttributes(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.at(0).isDigit() || text.at(0) == u'-')
        return parseNumber(text, 0);
    qint64 bits = 0;
    bool haveDecimals = false;
    bool haveUnit = false;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        bool ok = false;
        if (word == QLatin1String("ro")) {
            bits |= 0x8;
        } else if (word == QLatin1String("icr")) {
            bits |= 0x10;
        } else if (word == QLatin1String("dst")) {
            bits |= 0x400;
        } else if (word == QLatin1String("uns")) {
            bits |= 0x800;
        } else if (word == QLatin1String("src")) {
            bits |= 0x1000;
        } else if (word.size() == 2 && word.at(0) == u'd') {
            const int d = word.mid(1).toInt(&ok);
            if (!ok || d < 0 || d > 3 || haveDecimals)
                return std::nullopt;
            bits |= d;
            haveDecimals = true;
        } else if (word.size() >= 2 && word.at(0) == u'u') {
            const int u = word.mid(1).toInt(&ok);
            if (!ok || u < 0 || u > 31 || haveUnit)
                return std::nullopt;
            bits |= qint64(u) << 5;
            haveUnit = true;
        } else {
            return std::nullopt;
        }
    }
    return bits;
}

// Reads the whole source. On failure error names the line and what is wrong.
inline Table read(const QString &path)
{
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        table.error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return table;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    struct RawLine { int line; QStringList fields; };
    QVector<RawLine> rows;
    bool headerSeen = false;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const auto fields = splitLine(line);
        auto fail = [&](const QString &what) {
            table.error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(what);
        };
        if (!fields) {
            fail(QStringLiteral("a quoted field is not closed"));
            return table;
        }
        if (!headerSeen) {
            QStringList header;
            for (const QString &f : *fields)
                header << f.trimmed();
            if (header != columns()) {
                fail(QStringLiteral("the header must be %1").arg(columns().join(u',')));
                return table;
            }
            headerSeen = true;
            continue;
        }
        if (fields->size() != columns().size()) {
            fail(QStringLiteral("%1 fields instead of %2").arg(fields->size()).arg(columns().size()));
            return table;
        }
        rows.push_back({lineNo, *fields});
    }
    if (!headerSeen) {
        table.error = QStringLiteral("%1: no header line").arg(path);
        return table;
    }

    const int count = rows.size();
    for (const RawLine &row : rows) {
        auto fail = [&](const QString &what) {
            table.error = QStringLiteral("%1:%2: %3").arg(path).arg(row.line).arg(what);
        };
        const QStringList &f = row.fields;
        Record r;
        r.line = row.line;
        const auto tag = parseNumber(f.at(0), count);
        if (!tag || f.at(0).trimmed().isEmpty()) {
            fail(QStringLiteral("Tag \"%1\" is not a number").arg(f.at(0)));
            return table;
        }
        r.tag = int(*tag);
        r.name = f.at(1).trimmed();
        r.block = f.at(2).trimmed();
        const QString numberNames[] = {QStringLiteral("Min"), QStringLiteral("Max"),
                                       QStringLiteral("Preset"), QStringLiteral("Value")};
        const int numberColumns[] = {3, 4, 6, 7};
        qint64 *targets[] = {&r.min, &r.max, &r.preset, &r.value};
        for (int k = 0; k < 4; ++k) {
            const auto v = parseNumber(f.at(numberColumns[k]), count);
            if (!v || f.at(numberColumns[k]).trimmed().isEmpty()) {
                fail(QStringLiteral("%1 \"%2\" is not a number").arg(numberNames[k], f.at(numberColumns[k])));
                return table;
            }
            *targets[k] = *v;
        }
        const auto attributes = parseAttributes(f.at(5));
        if (!attributes) {
            fail(QStringLiteral("Attributes \"%1\" are not understood").arg(f.at(5)));
            return table;
        }
        r.attributes = *attributes;
        r.comment = f.at(8).trimmed();
        table.records.push_back(r);
    }
    return table;
}

} // namespace PresetTable
