#pragma once

// The layering rules of a source tree, read once: every quoted include of src/,
// host/ and tools/ resolved as the compiler would, every QML file's imports and
// the QML types and singletons it names, checked against src/layers.txt and the
// feature declarations of src/features.txt.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tav::layering {

enum class Kind {
    Declarations,      // layers.txt / features.txt disagree with the folders
    UpwardInclude,     // an include of a higher layer
    UndeclaredFeature, // an include of a feature the including feature does not declare
    PrivateHeader,     // an include of a declared feature's header that is not public
    Cycle,             // a cycle among the declared feature edges
    QmlUpward,         // a QML import or type/singleton use of a higher layer
    QmlUndeclared,     // a QML import or type/singleton use of an undeclared feature
};

QString kindName(Kind kind);

struct Violation {
    Kind kind;
    QString where; // relative path, ":line" when there is one
    QString message;

    QString text() const { return where + QStringLiteral(": ") + message; }
};

struct FeatureDeclaration {
    QStringList uses;          // feature names
    QStringList publicHeaders; // relative to the feature's folder, besides <f>_scope.h
    int line = 0;
};

struct Declarations {
    QStringList layers; // lowest first
    QMap<QString, FeatureDeclaration> features;
    QList<Violation> problems; // what could not be read
};

// Reads src/layers.txt and src/features.txt of the first root that has each,
// looking from the last root to the first.
Declarations readDeclarations(const QStringList& roots);

// Checks the tree made of the given roots, each holding src/ and maybe host/ and
// tools/; a file of a later root stands in for the same path of an earlier one
// (a fixture case planted over a clean fixture tree).
QList<Violation> check(const QStringList& roots);

// The declared feature graph as a mermaid flowchart, an edge pointing from a
// feature to one it uses.
QString featureGraph(const Declarations& declarations);

} // namespace tav::layering
