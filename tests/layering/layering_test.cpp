// Every quoted include under src/, host/ and tools/ must name a file of its own
// layer or of a lower one, as src/layers.txt orders them.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

namespace {

const QString kRoot = QStringLiteral(TAV_SOURCE_ROOT);

// Layer name -> rank, lowest first.
QHash<QString, int> readLayers()
{
    QHash<QString, int> ranks;
    QFile file(kRoot + QStringLiteral("/src/layers.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ranks;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            ranks.insert(line, int(ranks.size()));
    }
    return ranks;
}

struct Violation {
    QString where; // file:line
    QString include;
};

// The layer of a path relative to the repository: the first folder under src/;
// host/ and tools/ rank above every layer. -1: a path outside the layers.
int rankOf(const QString& relative, const QHash<QString, int>& ranks)
{
    const QStringList parts = relative.split(u'/');
    if (parts.first() == u"host" || parts.first() == u"tools")
        return int(ranks.size());
    if (parts.size() > 2 && parts.first() == u"src")
        return ranks.value(parts.at(1), -1);
    return -1;
}

QList<Violation> upwardIncludes(const QHash<QString, int>& ranks)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    QList<Violation> found;
    const QDir root(kRoot);
    for (const char* top : {"src", "host", "tools"}) {
        QDirIterator it(kRoot + u'/' + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            const int own = rankOf(relative, ranks);
            QFile file(path);
            if (own < 0 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            int lineNo = 0;
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                ++lineNo;
                const QRegularExpressionMatch m = include.match(line);
                if (!m.hasMatch())
                    continue;
                const QString target = m.captured(1);
                // Includes name files relative to src/; anything else (the core's
                // public header, generated files) lies outside the layers.
                const int rank = ranks.value(target.section(u'/', 0, 0), -1);
                if (target.contains(u'/') && rank > own)
                    found.append({relative + u':' + QString::number(lineNo), target});
            }
        }
    }
    return found;
}

} // namespace

TEST(Layering, TheLayerTableNamesEveryFolderOfSrc)
{
    const QHash<QString, int> ranks = readLayers();
    ASSERT_FALSE(ranks.isEmpty()) << "src/layers.txt is missing or empty";
    for (const QString& folder : QDir(kRoot + QStringLiteral("/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(ranks.contains(folder)) << "src/" << folder.toStdString() << " is not in src/layers.txt";
}

TEST(Layering, NoFileIncludesALayerAboveItsOwn)
{
    const QHash<QString, int> ranks = readLayers();
    const QList<Violation> violations = upwardIncludes(ranks);
    for (const Violation& v : violations)
        ADD_FAILURE() << v.where.toStdString() << " includes \"" << v.include.toStdString()
                      << "\", which lies in a higher layer";
    EXPECT_TRUE(violations.isEmpty());
}
