#pragma once

#include <QString>
#include <QStringList>

// The maker's contact details shown by the About box, the version notice and
// the web link. These are placeholders until the real details are supplied.
namespace MakerInfo {
inline QString webAddress() { return QStringLiteral("www.example.com"); }
inline QString webUrl() { return QStringLiteral("https://www.example.com/"); }
inline QStringList contactLines()
{
    return {
        QStringLiteral("Please contact us with any questions or comments about this program."),
        QString(),
        QStringLiteral("Morvane (example company details)"),
        QStringLiteral("123 Example Street"),
        QStringLiteral("Exampletown, EX 00000"),
        QStringLiteral("Phone: (000) 000-0000"),
        QStringLiteral("Fax: (000) 000-0001"),
        QStringLiteral("Web: ") + webAddress(),
        QStringLiteral("Email: support@example.com"),
    };
}
inline QString creditLine() { return QStringLiteral("Dravix drive set-up software. Placeholder credit line."); }
}
