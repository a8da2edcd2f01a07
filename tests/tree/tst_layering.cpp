// The layers read from the source tree: each folder includes only from the
// folders below it, the lower layers include no widgets, and no two folders
// include each other (directly or round a longer cycle).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Every source folder and the folders it may include from, as the build
// links them (each library sees only the folders of the libraries under
// it). A folder that is not listed fails the test until it is given its
// place here and in CMakeLists.txt.
QHash<QString, QStringList> allowedIncludes()
{
    const QStringList platform = {"platform", "platform/serial"};
    const QStringList platformAll = platform + QStringList{"platform/gui"};
    const QStringList kernel = QStringList{"ui", "comms", "model"} + platformAll;
    const QStringList families = QStringList{"blocks", "tools", "firmware"} + kernel;
    return {
        {"platform", {}},
        {"platform/serial", {"platform"}},
        {"platform/gui", {"platform"}},
        {"model", {"platform"}},
        {"comms", QStringList{"model"} + platform},
        {"sim", QStringList{"comms", "model"} + platform},
        {"firmware", QStringList{"comms", "model"} + platform},
        {"ui", QStringList{"comms", "model"} + platformAll},
        {"blocks", kernel},
        {"tools", kernel},
        {"wizards", families},
        {"checkout", families},
        {"app", QStringList{"wizards", "checkout"} + families},
        // Build tools that write the program folder's data through the model.
        {"resources", QStringList{"model"} + platform},
    };
}

// Folders whose code must compile without Qt Widgets.
const QStringList NoWidgets = {"platform", "platform/serial", "model", "comms", "sim", "firmware"};

struct Include {
    QString file;     // relative to the source root
    int line = 0;
    QString target;   // as written
    bool angle = false;
};

QString sourceRoot()
{
    const QByteArray env = qgetenv("DRAVIX_LAYERING_ROOT");
    return env.isEmpty() ? QStringLiteral(DRAVIX_SOURCE_DIR) : QString::fromLocal8Bit(env);
}

// The folder of a source file relative to the root ("platform/serial").
QString folderOf(const QString &relativeFile)
{
    const QString dir = QFileInfo(relativeFile).path();
    return dir == QLatin1String(".") ? QString() : dir;
}

QList<Include> includesUnder(const QString &root)
{
    static const QRegularExpression directive(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
    static const QStringList skipped = {"tests", "build", "cmake", "scripts", ".git"};
    QList<Include> found;
    const QDir rootDir(root);
    QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = rootDir.relativeFilePath(it.next());
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (skipped.contains(top) || top.startsWith(QLatin1String("build")) || !relative.contains(QLatin1Char('/')))
            continue;
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int line = 0;
        while (!file.atEnd()) {
            ++line;
            const QRegularExpressionMatch m = directive.match(QString::fromUtf8(file.readLine()));
            if (m.hasMatch())
                found.append({relative, line, m.captured(2), m.captured(1) == QLatin1String("<")});
        }
    }
    return found;
}

bool isWidgetsHeader(const QString &header)
{
    if (header.startsWith(QLatin1String("QtWidgets/")) || header == QLatin1String("QtWidgets"))
        return true;
    static const QString widgets = QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets/");
    return header.startsWith(QLatin1Char('Q')) && !header.contains(QLatin1Char('/')) && QFileInfo::exists(widgets + header);
}

QString where(const Include &inc)
{
    return QStringLiteral("%1:%2 includes %3").arg(inc.file).arg(inc.line).arg(inc.target);
}

// A cycle in the folder graph, as "a -> b -> a", or empty.
QString findCycle(const QHash<QString, QSet<QString>> &edges)
{
    QHash<QString, int> state;   // 0 new, 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString &)> visit = [&](const QString &node) -> QString {
        state[node] = 1;
        path.append(node);
        for (const QString &next : edges.value(node)) {
            if (state.value(next) == 1)
                return (path.mid(path.indexOf(next)) + QStringList{next}).join(QStringLiteral(" -> "));
            if (state.value(next) == 0) {
                const QString cycle = visit(next);
                if (!cycle.isEmpty())
                    return cycle;
            }
        }
        path.removeLast();
        state[node] = 2;
        return {};
    };
    QStringList nodes = edges.keys();
    nodes.sort();
    for (const QString &node : nodes)
        if (state.value(node) == 0) {
            const QString cycle = visit(node);
            if (!cycle.isEmpty())
                return cycle;
        }
    return {};
}

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT

    QList<Include> includes;

private slots:
    void initTestCase()
    {
        includes = includesUnder(sourceRoot());
        QVERIFY2(includes.size() > 100, qPrintable(QStringLiteral("no sources found under ") + sourceRoot()));
        // The widgets check needs Qt's headers where Qt says they are.
        QVERIFY(isWidgetsHeader(QStringLiteral("QWidget")));
        QVERIFY(!isWidgetsHeader(QStringLiteral("QString")));
    }

    void foldersIncludeOnlyFromBelow()
    {
        const QHash<QString, QStringList> allowed = allowedIncludes();
        QStringList faults;
        for (const Include &inc : std::as_const(includes)) {
            const QString from = folderOf(inc.file);
            if (!allowed.contains(from)) {
                faults.append(QStringLiteral("%1: folder %2 has no place among the layers").arg(inc.file, from));
                continue;
            }
            if (inc.angle || !inc.target.contains(QLatin1Char('/')))
                continue;
            const QString to = folderOf(inc.target);
            if (to != from && !allowed.value(from).contains(to))
                faults.append(where(inc));
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void lowerLayersIncludeNoWidgets()
    {
        QStringList faults;
        for (const Include &inc : std::as_const(includes))
            if (inc.angle && NoWidgets.contains(folderOf(inc.file)) && isWidgetsHeader(inc.target))
                faults.append(where(inc));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void noIncludeCycleBetweenFolders()
    {
        QHash<QString, QSet<QString>> edges;
        for (const Include &inc : std::as_const(includes)) {
            if (inc.angle || !inc.target.contains(QLatin1Char('/')))
                continue;
            const QString from = folderOf(inc.file);
            const QString to = folderOf(inc.target);
            if (from != to)
                edges[from].insert(to);
        }
        const QString cycle = findCycle(edges);
        QVERIFY2(cycle.isEmpty(), qPrintable(cycle));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
