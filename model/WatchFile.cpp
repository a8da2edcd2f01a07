/*
 * Turns watch-window rows into the watch file's bytes and back, and reads or writes such files on
 * disk. encode first checks every text for ISO 8859-1, then writes the count line and quotes each
 * field with appendField. decode runs a FieldReader over the bytes, taking the count and then four
 * fields per row, with toInt16 turning the count and each tag into numbers. read and write only
 * wrap decode and encode with file access.
 */
#include "model/WatchFile.h"

#include "model/DecimalNumber.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray CRLF = QByteArrayLiteral("\r\n");
const QString PastEnd = QStringLiteral("Input past end of file");
const QString TypeMismatch = QStringLiteral("Type mismatch");
const QString Overflow = QStringLiteral("Overflow");

// Encloses the text in quotes and doubles each quote inside it, so He said "hi" becomes "He said
// ""hi""". toLatin1 loses nothing here, because encode rejects any text that isLatin1 refuses
// before calling this.
void appendField(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray bytes = text.toLatin1();
    for (const char c : bytes) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// True when every character fits in one ISO 8859-1 byte; an empty text passes.
bool isLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// Takes fields one after another: a field ends at a comma or a line end
// (CR, LF or CR LF); a field that starts with a double quote runs to the
// closing quote, commas and line ends included, "" standing for one quote,
// and anything between the closing quote and the next comma or line end is
// dropped. Spaces before a field are skipped; an unquoted field loses its
// trailing spaces.
class FieldReader
{
public:
    // fromLatin1 maps each byte to one character, so any bytes decode, and positions in m_text
    // match byte offsets.
    explicit FieldReader(const QByteArray &bytes) : m_text(QString::fromLatin1(bytes)) {}

    bool next(QString *field)
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == QLatin1Char(' ') || m_text[m_pos] == QLatin1Char('\t')))
            ++m_pos;
        // Only blanks are left, so there are no more fields. A blank line is not skipped, though:
        // it yields one empty field.
        if (m_pos >= m_text.size())
            return false;
        field->clear();
        if (m_text[m_pos] == QLatin1Char('"')) {
            ++m_pos;
            // A quote that is never closed takes the rest of the text as the field.
            while (m_pos < m_text.size()) {
                const QChar c = m_text[m_pos++];
                if (c != QLatin1Char('"')) {
                    field->append(c);
                } else if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('"')) {
                    field->append(c);
                    ++m_pos;
                } else {
                    break;
                }
            }
            while (m_pos < m_text.size() && !atDelimiter())
                ++m_pos;
        } else {
            while (m_pos < m_text.size() && !atDelimiter())
                field->append(m_text[m_pos++]);
            while (field->endsWith(QLatin1Char(' ')) || field->endsWith(QLatin1Char('\t')))
                field->chop(1);
        }
        skipDelimiter();
        return true;
    }

private:
    // Callers check m_pos < m_text.size() first, because m_text[m_pos] is read without a bound
    // check.
    bool atDelimiter() const
    {
        const QChar c = m_text[m_pos];
        return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }

    void skipDelimiter()
    {
        if (m_pos >= m_text.size())
            return;
        // CR LF counts as one line end. Taking only the CR would leave the LF to end an extra
        // empty field, so "a\r\nb" would read as a, an empty field, then b.
        if (m_text[m_pos] == QLatin1Char('\r') && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\n'))
            m_pos += 2;
        else
            ++m_pos;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

// A field as a 16-bit signed number, a fraction rounded halves to even.
bool toInt16(const QString &field, qint64 min, qint16 *value, QString *error)
{
    const std::optional<DecimalNumber> number = DecimalNumber::parse(field);
    if (!number) {
        *error = TypeMismatch;
        return false;
    }
    const qint64 v = number->rounded();
    // min sets the lowest accepted value: 0 for the row count, -32768 for a tag. A count of -1
    // gives "Invalid number of rows: -1", while 40000 or -40000 gives Overflow for either.
    if (v < min || v > 32767) {
        *error = v < -32768 || v > 32767 ? Overflow : QStringLiteral("Invalid number of rows: ") + field;
        return false;
    }
    *value = qint16(v);
    return true;
}

} // namespace

QByteArray WatchFile::encode(const QList<Row> &rows, QString *error)
{
    // The count line is written unquoted, unlike every row field, the tag included; decode reads
    // quoted and unquoted fields alike.
    QByteArray out = QByteArray::number(rows.size()) + CRLF;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        if (!isLatin1(row.deviceName) || !isLatin1(row.description) || !isLatin1(row.deviceType)) {
            if (error)
                *error = QStringLiteral("Row %1 (tag %2, \"%3\") holds a character that a watch file cannot store.")
                             .arg(i + 1)
                             .arg(row.tag)
                             .arg(row.description);
            return QByteArray();
        }
        appendField(out, QString::number(row.tag));
        out += ',';
        appendField(out, row.deviceName);
        out += ',';
        appendField(out, row.description);
        out += ',';
        appendField(out, row.deviceType);
        out += CRLF;
    }
    // Cleared on success so that write can detect failure by a non-empty error.
    if (error)
        error->clear();
    return out;
}

WatchFile::ReadResult WatchFile::decode(const QByteArray &bytes)
{
    ReadResult result;
    FieldReader reader(bytes);
    QString field;
    if (!reader.next(&field)) {
        result.error = PastEnd;
        return result;
    }
    qint16 count = 0;
    // A count of zero is valid and returns an empty list with no error.
    if (!toInt16(field, 0, &count, &result.error))
        return result;
    for (int i = 0; i < count; ++i) {
        QString fields[4];
        for (QString &f : fields) {
            // Rows already appended stay in result.rows when a later row runs out of fields or has
            // a bad tag.
            if (!reader.next(&f)) {
                result.error = PastEnd;
                return result;
            }
        }
        Row row;
        if (!toInt16(fields[0], -32768, &row.tag, &result.error))
            return result;
        row.deviceName = fields[1];
        row.description = fields[2];
        row.deviceType = fields[3];
        result.rows.append(row);
    }
    return result;
}

WatchFile::ReadResult WatchFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReadResult result;
        result.error = file.errorString();
        return result;
    }
    return decode(file.readAll());
}

QString WatchFile::write(const QString &path, const QList<Row> &rows)
{
    QString error;
    const QByteArray bytes = encode(rows, &error);
    // encode leaves error empty only on success, so no file is touched when a row cannot be
    // stored.
    if (!error.isEmpty())
        return error;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Without a commit, the QSaveFile discards its temporary file when it goes out of scope, so
    // any old file stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return QString();
}
