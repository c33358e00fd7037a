/*
 * Checks a source tree against its declared layers and feature edges and returns what it finds as
 * a sorted list of violations. check() turns the declarations into Rules and the merged roots into
 * a Tree, compares the two, then reads the source texts and judges their includes, imports and QML
 * type names. The C++ and QML passes each turn a name into candidate paths in their own way, and
 * both hand these to Rules::judge, which asks verdict() and appends the violation. The QML names
 * of src/ are gathered before the first QML file is judged, since a type may be defined in a file
 * that comes later.
 */
#include "layer_check.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace tav::layering {
namespace {

// These paths are relative to a root and serve both to open the files and to name them in
// messages. kFeaturesDir ends in a slash because feature names are appended to it directly.
const QString kLayersFile = QStringLiteral("src/layers.txt");
const QString kFeaturesFile = QStringLiteral("src/features.txt");
const QString kFeaturesDir = QStringLiteral("src/features/");

// A file that can't be opened gives an empty text, the same as an empty file, so a caller that
// must tell the two apart has to check the path first, as readDeclarations does for the features
// file. Text mode turns CRLF into a bare newline, which the splitting and line counting here rely
// on.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The result ends in ":line", counted from 1. The sort in check() takes it apart again at the last
// colon, so the two must agree on this form.
QString at(const QString& path, int line) { return path + u':' + QString::number(line); }

// The first of the roots, from the last, that holds the relative path.
QString lastRootWith(const QStringList& roots, const QString& relative)
{
    for (auto it = roots.crbegin(); it != roots.crend(); ++it)
        if (QFileInfo::exists(*it + u'/' + relative))
            return *it + u'/' + relative;
    return {};
}

// The files the rules read: relative path -> absolute path, a later root's file
// standing in for an earlier one's.
struct Tree {
    // Being a map, it holds one entry per relative path, which is what lets a later root's insert
    // replace an earlier root's file. A later root can add or replace files but not take one away.
    QMap<QString, QString> files;
    QHash<QString, QStringList> srcByName; // file name -> relative paths under src/
    QSet<QString> folders;                 // every folder that holds a file, relative

    explicit Tree(const QStringList& roots)
    {
        const QStringList patterns{QStringLiteral("*.h"), QStringLiteral("*.hpp"), QStringLiteral("*.cpp"),
                                   QStringLiteral("*.qml")};
        for (const QString& root : roots) {
            const QDir base(root);
            for (const char* top : {"src", "host", "tools"}) {
                QDirIterator it(root + u'/' + QLatin1String(top), patterns, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString path = it.next();
                    files.insert(base.relativeFilePath(path), path);
                }
            }
        }
        // Runs only after all roots are merged, so a path present in two roots is listed once in
        // srcByName and isn't mistaken for two files of the same name.
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key().startsWith(u"src/"))
                srcByName[QFileInfo(it.key()).fileName()].append(it.key());
            // Climbs from the file's folder to its ancestors: src/features/beta/data also enters
            // src/features/beta and src/features, then stops at src, which has no slash. Every
            // entry therefore has at least two parts, and checkDeclarations counts on that when it
            // takes part 1.
            for (QString folder = QFileInfo(it.key()).path(); folder.contains(u'/'); folder = QFileInfo(folder).path())
                folders.insert(folder);
        }
    }
};

// Where a path sits: its layer's rank (host/ and tools/ above every layer) and,
// under src/features/, its feature. rank -1: outside the layers.
struct Place {
    int rank = -1;
    QString layer;
    QString feature;
};

// The declarations together with each layer's rank by name. The ranks are derived once in the
// constructor, so the declarations must be complete before they are passed in.
struct Rules {
    Declarations declarations;
    QHash<QString, int> ranks;

    explicit Rules(Declarations d) : declarations(std::move(d))
    {
        // The size is taken before the insert, so ranks count up from 0 in file order, lowest
        // layer first. With three distinct layers design, features and app, design gets 0 and app
        // gets 2.
        for (const QString& layer : declarations.layers)
            ranks.insert(layer, int(ranks.size()));
    }

    // Works on the text of the path alone, so the path needn't exist. checkQml uses this to judge
    // a module by a made-up file in its folder.
    Place placeOf(const QString& relative) const
    {
        const QStringList parts = relative.split(u'/');
        // The number of layers is one more than the highest rank, so with three layers host/ and
        // tools/ both get 3. They may use every layer and each other, and no layer may use them.
        if (parts.first() == u"host" || parts.first() == u"tools")
            return {int(ranks.size()), parts.first(), {}};
        // A file directly in src/ has only two parts and so belongs to no layer, as does one in a
        // folder the layers file doesn't list. verdict() lets such paths pass; checkDeclarations
        // reports the unlisted folder itself.
        if (parts.size() < 3 || parts.first() != u"src" || !ranks.contains(parts.at(1)))
            return {};
        // Four parts are needed for a feature: src/features/alpha/alpha_page.cpp belongs to alpha,
        // while a file lying directly in src/features/ has the layer but no feature.
        return {ranks.value(parts.at(1)), parts.at(1),
                parts.at(1) == u"features" && parts.size() > 3 ? parts.at(2) : QString()};
    }

    // Expects a path inside the feature's folder, since it cuts off the folder's length without
    // comparing it. For beta, src/features/beta/data/beta_store.h becomes data/beta_store.h, which
    // is the form the public lines must use.
    bool isPublic(const QString& feature, const QString& relative) const
    {
        const QString folder = kFeaturesDir + feature + u'/';
        return relative == folder + feature + QStringLiteral("_scope.h")
            || declarations.features.value(feature).publicHeaders.contains(relative.mid(folder.size()));
    }

    // Why a file at `own` may not use the file `target`; nothing when it may.
    // Headers of another feature must be public; a QML use needs only the edge.
    std::optional<std::pair<Kind, QString>> verdict(const Place& own, const QString& target, bool header) const
    {
        const Place to = placeOf(target);
        // A path outside the layers can't be ranked, so no rule applies to it on either side.
        if (own.rank < 0 || to.rank < 0)
            return std::nullopt;
        // Rank is compared before features, so a use that goes upward is reported as such and
        // never as a missing feature edge. Equal ranks pass here, which leaves uses between two
        // features to the checks below.
        if (to.rank > own.rank)
            return std::pair{header ? Kind::UpwardInclude : Kind::QmlUpward,
                             QStringLiteral("of layer %1, above its own layer %2").arg(to.layer, own.layer)};
        // The feature rules hold only between two different features. A file of a higher layer has
        // no feature of its own, so it may include a feature's headers whether or not they are
        // public.
        if (own.feature.isEmpty() || to.feature.isEmpty() || own.feature == to.feature)
            return std::nullopt;
        if (!declarations.features.value(own.feature).uses.contains(to.feature))
            return std::pair{header ? Kind::UndeclaredFeature : Kind::QmlUndeclared,
                             QStringLiteral("of feature %1, which %2 does not declare %3 to use")
                                 .arg(to.feature, kFeaturesFile, own.feature)};
        // Reached only when the edge is declared, so a header that breaks both rules is reported
        // once, as an undeclared feature.
        if (header && !isPublic(to.feature, target))
            return std::pair{Kind::PrivateHeader,
                             QStringLiteral("not a public header of feature %1 (its %1_scope.h and the headers %2 "
                                            "lists for it)")
                                 .arg(to.feature, kFeaturesFile)};
        return std::nullopt;
    }

    // Judges the candidates a name resolves to, a violation naming the first
    // that may not be used. An include that could name several files fails on
    // any of them (which one the compiler takes hangs on the order of the
    // include folders); a QML name passes when one of them may be used (the
    // imports pick it).
    void judge(QList<Violation>& out, const Place& own, const QStringList& candidates, const QString& where,
               const QString& what, bool header) const
    {
        std::optional<std::pair<Kind, QString>> first;
        QString firstTarget;
        for (const QString& candidate : candidates) {
            const auto v = verdict(own, candidate, header);
            // For QML a single permitted candidate settles the matter, even after a forbidden one
            // has been noted. For includes the loop goes on, because one forbidden candidate is
            // enough to fail.
            if (!v && !header)
                return;
            if (v && !first) {
                first = v;
                firstTarget = candidate;
            }
        }
        // Also the way out for an empty candidate list: an include that resolves to nothing in the
        // tree, such as a quoted library header, is no violation.
        if (!first)
            return;
        // The three texts are filled in by one call to arg(), so a percent sign inside an include
        // name isn't taken for a placeholder.
        QString message = QStringLiteral("%1 (%2), %3").arg(what, firstTarget, first->second);
        if (candidates.size() > 1)
            message += QStringLiteral(" [one of %1 files of that name]").arg(candidates.size());
        out.append({first->first, where, message});
    }
};

// ---- declarations ----------------------------------------------------------

QString withoutComment(const QString& line)
{
    const qsizetype hash = line.indexOf(u'#');
    return hash < 0 ? line : line.left(hash);
}

// Reads line by line, with a feature line opening an entry that the indented public lines after it
// add to. A malformed line is recorded as a problem and reading goes on, so one run shows them
// all.
void readFeatures(Declarations& d, const QString& path)
{
    // Must match from the first column, which is what tells the two line forms apart: an indented
    // line can't open a feature, and a public line without indent would be read as a feature
    // called public.
    static const QRegularExpression head(QStringLiteral(R"(^([a-z0-9_]+)\s*:\s*(.*)$)"));
    static const QRegularExpression publicLine(QStringLiteral(R"(^\s+public\s*:\s*(.*)$)"));
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    const QStringList lines = readText(path).split(u'\n');
    QString current;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = withoutComment(lines.at(i));
        if (line.trimmed().isEmpty())
            continue;
        if (const auto m = head.match(line); m.hasMatch()) {
            current = m.captured(1);
            // Has to be asked before the operator[] below, which creates the entry. On a repeated
            // feature the later line replaces the uses and the line number, while public headers
            // from both places add up.
            if (d.features.contains(current))
                d.problems.append({Kind::Declarations, at(kFeaturesFile, i + 1),
                                   QStringLiteral("feature %1 is declared twice").arg(current)});
            FeatureDeclaration& f = d.features[current];
            f.line = i + 1;
            f.uses = m.captured(2).split(space, Qt::SkipEmptyParts);
        } else if (const auto p = publicLine.match(line); p.hasMatch() && !current.isEmpty()) {
            d.features[current].publicHeaders += p.captured(1).split(space, Qt::SkipEmptyParts);
        } else {
            d.problems.append({Kind::Declarations, at(kFeaturesFile, i + 1),
                               QStringLiteral("neither \"<feature>: <used features>\" nor an indented "
                                              "\"public: <headers>\"")});
        }
    }
}

// Depth-first walk over the declared edges. An edge back to a feature still on the current path
// closes a cycle, so any cyclic graph yields at least one entry, though not necessarily every
// cycle it contains. Each entry repeats its first name at the end for printing.
QList<QStringList> cyclesOf(const QMap<QString, FeatureDeclaration>& features)
{
    QHash<QString, int> state; // 0 unseen, 1 on the path, 2 done
    QStringList path;
    QSet<QString> seen;
    QList<QStringList> found;
    std::function<void(const QString&)> visit = [&](const QString& node) {
        state[node] = 1;
        path.append(node);
        for (const QString& next : features.value(node).uses) {
            // Names that aren't declared have no edges to follow; checkDeclarations reports them
            // by themselves.
            if (!features.contains(next))
                continue;
            if (state.value(next) == 1) {
                // The cycle is the part of the path from the revisited feature onwards. With path
                // x, beta, alpha and an edge from alpha to beta, this gives beta, alpha; the
                // rotation puts the smallest name first and the append closes it: alpha, beta,
                // alpha.
                QStringList cycle = path.mid(path.indexOf(next));
                std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()), cycle.end());
                cycle.append(cycle.first());
                // A feature that lists the same name twice walks the same closing edge twice; the
                // joined key keeps the second from being reported.
                if (const QString key = cycle.join(u' '); !seen.contains(key)) {
                    seen.insert(key);
                    found.append(cycle);
                }
            } else if (state.value(next) == 0) {
                visit(next);
            }
        }
        // Leaving the path and being marked done go together: a later edge to this feature is then
        // neither a cycle nor a reason to visit it again.
        path.removeLast();
        state[node] = 2;
    };
    for (auto it = features.keyBegin(); it != features.keyEnd(); ++it)
        if (state.value(*it) == 0)
            visit(*it);
    return found;
}

// Compares both ways: folders that lack a declaration, and declarations that lack a folder or
// file. A folder counts only if it or a subfolder holds a file of the patterns Tree collects.
void checkDeclarations(QList<Violation>& out, const Rules& rules, const Tree& tree)
{
    const Declarations& d = rules.declarations;
    QSet<QString> srcFolders;
    QSet<QString> featureFolders;
    for (const QString& folder : tree.folders) {
        const QStringList parts = folder.split(u'/');
        if (parts.first() == u"src")
            srcFolders.insert(parts.at(1));
        // Three parts are exactly src/features/<name>. Deeper folders needn't be looked at,
        // because Tree has entered their ancestors as well.
        if (folder.startsWith(kFeaturesDir) && parts.size() == 3)
            featureFolders.insert(parts.at(2));
    }
    for (const QString& folder : srcFolders)
        if (!rules.ranks.contains(folder))
            out.append({Kind::Declarations, QStringLiteral("src/") + folder,
                        QStringLiteral("not a layer of %1").arg(kLayersFile)});
    for (const QString& feature : featureFolders)
        if (!d.features.contains(feature))
            out.append({Kind::Declarations, kFeaturesDir + feature,
                        QStringLiteral("a feature without an entry in %1").arg(kFeaturesFile)});
    for (auto it = d.features.cbegin(); it != d.features.cend(); ++it) {
        const QString where = at(kFeaturesFile, it->line);
        if (!featureFolders.contains(it.key()))
            out.append({Kind::Declarations, where,
                        QStringLiteral("feature %1 has no folder %2%1").arg(it.key(), kFeaturesDir)});
        for (const QString& used : it->uses)
            if (!d.features.contains(used) || used == it.key())
                out.append({Kind::Declarations, where,
                            QStringLiteral("%1 uses \"%2\", which is no other feature").arg(it.key(), used)});
        for (const QString& header : it->publicHeaders)
            if (!tree.files.contains(kFeaturesDir + it.key() + u'/' + header))
                out.append({Kind::Declarations, where,
                            QStringLiteral("public header %1 of %2 is no file").arg(header, it.key())});
    }
    // A cycle is placed at the line of its alphabetically first feature, so its position doesn't
    // depend on where the walk began.
    for (const QStringList& cycle : cyclesOf(d.features))
        out.append({Kind::Cycle, at(kFeaturesFile, d.features.value(cycle.first()).line),
                    QStringLiteral("cycle among the declared feature edges: ") + cycle.join(QStringLiteral(" -> "))});
}

// ---- C++ -------------------------------------------------------------------

// The files an include names, as the compiler looks: beside the including
// file, then under src/, tools/ and the repository, then (every folder of src/
// being an include folder) any file of src/ whose path ends with the name.
QStringList resolveInclude(const Tree& tree, const QString& from, const QString& name)
{
    // Cleaning the path resolves "..", so "../beta_scope.h" from src/features/beta/data/ becomes
    // src/features/beta/beta_scope.h and can match a key of the tree.
    const QString beside = QDir::cleanPath(QFileInfo(from).path() + u'/' + name);
    if (tree.files.contains(beside))
        return {beside};
    for (const QString& root : {QStringLiteral("src/"), QStringLiteral("tools/"), QString()})
        if (tree.files.contains(root + name))
            return {root + name};
    QStringList found;
    // The lookup goes by bare file name and the suffix test then checks the folders written in the
    // include. The leading slash keeps the match to whole names: "router.h" finds src/app/router.h
    // but not a file called my_router.h. Several hits are all returned for judge() to weigh.
    for (const QString& candidate : tree.srcByName.value(QFileInfo(name).fileName()))
        if (candidate.endsWith(u'/' + name))
            found.append(candidate);
    return found;
}

void checkIncludes(QList<Violation>& out, const Rules& rules, const Tree& tree, const QString& relative,
                   const QString& text)
{
    // Only the quoted form is matched; includes in angle brackets are left out of the check.
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    const Place own = rules.placeOf(relative);
    if (own.rank < 0)
        return;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const int line = int(text.left(m.capturedStart()).count(u'\n')) + 1;
        rules.judge(out, own, resolveInclude(tree, relative, name), at(relative, line),
                    QStringLiteral("includes \"%1\"").arg(name), true);
    }
}

// QML type name -> the files that define it: QML files by their name, C++
// headers by QML_ELEMENT (the class's name) or QML_NAMED_ELEMENT.
void collectQmlNames(QHash<QString, QStringList>& names, const QString& relative, const QString& text)
{
    if (relative.endsWith(u".qml")) {
        const QString name = QFileInfo(relative).completeBaseName();
        // A QML file is usable as a type only when its name starts with a capital letter, so
        // others define no name.
        if (!name.isEmpty() && name.front().isUpper())
            names[name].append(relative);
        return;
    }
    if (!text.contains(u"QML_"))
        return;
    // Matches three things in text order: the opening of a class or struct body, a
    // QML_NAMED_ELEMENT and a QML_ELEMENT. The first needs its brace, so a forward declaration
    // isn't taken for the class that a later mark belongs to.
    static const QRegularExpression marks(QStringLiteral(
        R"(\b(?:class|struct)\s+(?:[A-Z_]+\s+)?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{|\bQML_NAMED_ELEMENT\((\w+)\)|\b(QML_ELEMENT)\b)"));
    QString lastClass;
    for (auto it = marks.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(1))
            lastClass = m.captured(1);
        else if (m.hasCaptured(2))
            names[m.captured(2)].append(relative);
        else if (!lastClass.isEmpty())
            names[lastClass].append(relative);
    }
}

// ---- QML -------------------------------------------------------------------

// The code of a QML file with comments and string literals blanked, lines kept.
QString qmlCode(const QString& text)
{
    // Blanking overwrites characters in place and keeps the length, so an offset in the result is
    // also valid in the original text. checkQml counts its lines that way.
    QString code = text;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
        qsizetype end = i;
        if (c == u'/' && next == u'/') {
            end = code.indexOf(u'\n', i);
            end = end < 0 ? code.size() : end;
        } else if (c == u'/' && next == u'*') {
            end = code.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? code.size() : end + 2;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            for (end = i + 1; end < code.size() && code.at(end) != c; ++end)
                if (code.at(end) == u'\\')
                    ++end;
            end = std::min(end + 1, code.size());
        } else {
            continue;
        }
        for (qsizetype j = i; j < end; ++j)
            if (code.at(j) != u'\n')
                code[j] = u' ';
        // The loop's own increment then lands on the first character after the blanked stretch.
        i = end - 1;
    }
    return code;
}

// Puts an underscore before every capital but the first, so FancyCard becomes fancy_card and a run
// of capitals such as ABTest becomes a_b_test.
QString snakeCase(const QString& camel)
{
    QString out;
    for (const QChar c : camel) {
        if (c.isUpper() && !out.isEmpty())
            out += u'_';
        out += c.toLower();
    }
    return out;
}

// The folder of a module URI: Testavia.<A>.<B> is src/<a>/<b> (CamelCase to
// snake_case), or src/app/<a>/<b> (the shell); the bare Testavia is src/app.
std::optional<QString> moduleFolder(const Tree& tree, const QString& uri)
{
    // The result has three meanings that checkQml tells apart: nothing for a module outside
    // Testavia, which is ignored; an empty string for a Testavia module without a folder, which is
    // reported; otherwise the folder to judge.
    QStringList parts = uri.split(u'.');
    if (parts.first() != u"Testavia")
        return std::nullopt;
    if (parts.size() == 1)
        return QStringLiteral("src/app");
    parts.removeFirst();
    std::transform(parts.begin(), parts.end(), parts.begin(), snakeCase);
    const QString path = parts.join(u'/');
    // Testavia.Features.Alpha gives features/alpha and is found as src/features/alpha. The folder
    // directly under src/ wins when both exist.
    for (const QString& folder : {QStringLiteral("src/") + path, QStringLiteral("src/app/") + path})
        if (tree.folders.contains(folder))
            return folder;
    return QString();
}

void checkQml(QList<Violation>& out, const Rules& rules, const Tree& tree, const QHash<QString, QStringList>& names,
              const QString& relative, const QString& text)
{
    static const QRegularExpression moduleImport(QStringLiteral(R"(^\s*import\s+([\w.]+))"),
                                                 QRegularExpression::MultilineOption);
    static const QRegularExpression folderImport(QStringLiteral(R"re(^\s*import\s+"([^"]+)")re"),
                                                 QRegularExpression::MultilineOption);
    // A capitalised name followed by a dot or a brace, as in "Router.open" or "AlphaPage {". The
    // look-behind drops names that follow a dot, which are members of something already matched.
    static const QRegularExpression use(QStringLiteral(R"((?<![\w.])([A-Z]\w*)\s*[.{])"));
    const Place own = rules.placeOf(relative);
    if (own.rank < 0)
        return;
    const QString folder = QFileInfo(relative).path();
    const auto lineOf = [&](qsizetype offset) { return int(text.left(offset).count(u'\n')) + 1; };
    // A module or folder stands for its qmldir, a file of its folder.
    for (auto it = moduleImport.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto target = moduleFolder(tree, m.captured(1));
        const QString where = at(relative, lineOf(m.capturedStart()));
        if (target && target->isEmpty())
            out.append({Kind::Declarations, where,
                        QStringLiteral("imports %1, which names no folder of src/").arg(m.captured(1))});
        else if (target)
            rules.judge(out, own, {*target + QStringLiteral("/qmldir")}, where,
                        QStringLiteral("imports %1").arg(m.captured(1)), false);
    }
    for (auto it = folderImport.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rules.judge(out, own, {QDir::cleanPath(folder + u'/' + m.captured(1)) + QStringLiteral("/qmldir")},
                    at(relative, lineOf(m.capturedStart())), QStringLiteral("imports \"%1\"").arg(m.captured(1)),
                    false);
    }
    // A type or singleton is reported once per file, at its first use.
    QSet<QString> judged;
    const QString code = qmlCode(text);
    for (auto it = use.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const QStringList candidates = names.value(name);
        // Names without candidates, such as Qt's own types, aren't defined in src/ and need no
        // verdict.
        if (candidates.isEmpty() || judged.contains(name))
            continue;
        judged.insert(name);
        // A type of the file's own folder comes first.
        if (std::any_of(candidates.begin(), candidates.end(),
                        [&](const QString& c) { return QFileInfo(c).path() == folder; }))
            continue;
        rules.judge(out, own, candidates, at(relative, lineOf(m.capturedStart())), QStringLiteral("uses %1").arg(name),
                    false);
    }
}

} // namespace

QString kindName(Kind kind)
{
    // With no default case, compilers that warn about unhandled enum values can point here when a
    // Kind is added.
    switch (kind) {
    case Kind::Declarations: return QStringLiteral("declarations");
    case Kind::UpwardInclude: return QStringLiteral("include of a higher layer");
    case Kind::UndeclaredFeature: return QStringLiteral("include of an undeclared feature");
    case Kind::PrivateHeader: return QStringLiteral("include of a feature's non-public header");
    case Kind::Cycle: return QStringLiteral("cycle among feature edges");
    case Kind::QmlUpward: return QStringLiteral("QML use of a higher layer");
    case Kind::QmlUndeclared: return QStringLiteral("QML use of an undeclared feature");
    }
    return {};
}

// The two files are looked up separately, so a later root may replace one and leave the other to
// an earlier root. The file found is taken whole; entries of different roots aren't merged.
Declarations readDeclarations(const QStringList& roots)
{
    Declarations d;
    const QString layersPath = lastRootWith(roots, kLayersFile);
    for (const QString& line : readText(layersPath).split(u'\n'))
        if (const QString layer = withoutComment(line).trimmed(); !layer.isEmpty())
            d.layers.append(layer);
    // Covers a missing file too: its path is then empty, and readText returns no text for it.
    if (d.layers.isEmpty())
        d.problems.append({Kind::Declarations, kLayersFile, QStringLiteral("missing or empty")});
    const QString featuresPath = lastRootWith(roots, kFeaturesFile);
    if (featuresPath.isEmpty())
        d.problems.append({Kind::Declarations, kFeaturesFile, QStringLiteral("missing")});
    else
        readFeatures(d, featuresPath);
    return d;
}

QList<Violation> check(const QStringList& roots)
{
    const Rules rules(readDeclarations(roots));
    const Tree tree(roots);
    // Problems in the declarations don't stop the check. Without any layers, files of src/ have no
    // rank and pass unjudged, but their folders are still reported as unknown layers.
    QList<Violation> out = rules.declarations.problems;
    checkDeclarations(out, rules, tree);

    QHash<QString, QString> texts;
    QHash<QString, QStringList> qmlNames;
    for (auto it = tree.files.cbegin(); it != tree.files.cend(); ++it) {
        const QString text = readText(it.value());
        texts.insert(it.key(), text);
        if (it.key().startsWith(u"src/"))
            collectQmlNames(qmlNames, it.key(), text);
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (it.key().endsWith(u".qml"))
            checkQml(out, rules, tree, qmlNames, it.key(), it.value());
        else
            checkIncludes(out, rules, tree, it.key(), it.value());
    }
    // By kind, then file, then line.
    const auto key = [](const Violation& v) {
        const qsizetype colon = v.where.lastIndexOf(u':');
        return std::tuple(int(v.kind), colon < 0 ? v.where : v.where.left(colon),
                          colon < 0 ? 0 : v.where.mid(colon + 1).toInt());
    };
    // The texts and the folder sets are hashed and come in no fixed order, so the report depends
    // on this sort for a repeatable order.
    std::stable_sort(out.begin(), out.end(), [&](const Violation& a, const Violation& b) { return key(a) < key(b); });
    return out;
}

// Features come in map order and their uses are sorted, so reordering the features file doesn't
// change the text. That matters because a test looks for this exact text in the architecture
// notes.
QString featureGraph(const Declarations& declarations)
{
    QStringList lines{QStringLiteral("flowchart LR")};
    for (auto it = declarations.features.cbegin(); it != declarations.features.cend(); ++it) {
        // A feature without uses gets a line for itself; otherwise it would be missing from the
        // chart unless another feature used it.
        if (it->uses.isEmpty())
            lines.append(QStringLiteral("    ") + it.key());
        QStringList uses = it->uses;
        uses.sort();
        for (const QString& used : uses)
            lines.append(QStringLiteral("    %1 --> %2").arg(it.key(), used));
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace tav::layering
