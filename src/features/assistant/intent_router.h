#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tav {

// What a question typed to the assistant asks for. The assistant writes no
// free text: the page answers each intent with a fixed one.
enum class AssistantIntent { fileDocument, whatsMissing, whereToPut, howComplete, help, offTopic };

// The intent's name as written above ("whatsMissing").
QString assistantIntentName(AssistantIntent intent);

struct IntentMatch {
    AssistantIntent intent = AssistantIntent::help;
    QString question; // the question without leading and trailing blanks

    friend bool operator==(const IntentMatch&, const IntentMatch&) = default;
};

// One class of questions: its intent and its keywords in English, French,
// Spanish and Arabic, as written (matching normalises them).
struct AssistantIntentClass {
    AssistantIntent intent;
    QStringList keywords;
};

// The five classes in the order they are tried: whatsMissing, whereToPut,
// fileDocument, howComplete, help. offTopic has none.
const QList<AssistantIntentClass>& assistantIntentClasses();

// The intent of a question, by keywords: both sides are compared in their
// normalizeForMatching form, a keyword with a letter or a digit only as a
// whole word or phrase (no letter or digit right before or after it), one
// without ("%") anywhere. The first class holding a matching keyword wins;
// nothing matching is offTopic, and an empty or blank question is help.
// Pure; its patterns are built once and only read after that.
IntentMatch routeIntent(const QString& question);

} // namespace tav
