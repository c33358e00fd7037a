// The intent router over one table of questions in the four languages.
#include "features/assistant/intent_router.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tav;

namespace {

TEST(IntentRouter, RoutesEachQuestionToTheFirstClassHoldingOneOfItsKeywords)
{
    using enum AssistantIntent;
    const struct {
        const char* question;
        AssistantIntent intent;
    } cases[] = {
        // Blank questions ask for help.
        {"", help},
        {"   ", help},
        // The class order decides overlaps.
        {"How do I file my will?", fileDocument},        // "file" before "how do"
        {"Where is my passport missing?", whatsMissing}, // "missing" before "where"
        {"Can you help me find my will?", whatsMissing}, // "find" before "help"
        // "%" anywhere; every other keyword as a whole word or phrase only.
        {"50%", howComplete},
        {"Am I ready?", howComplete},
        {"profile", offTopic},
        {"What is the weather?", offTopic},
        {"Where?", whereToPut},
        // Case, accents, the typographic apostrophe and Arabic letter forms
        // fold on both sides.
        {"Où mettre mon testament ?", whereToPut},
        {"OU METTRE", whereToPut},
        {"What\u2019s left?", whatsMissing},
        {"أين أضع جواز السفر؟", whereToPut},
        // One question per class in French, Spanish and Arabic.
        {"Qu'est-ce qui manque ?", whatsMissing},
        {"Dans quelle section va mon bail ?", whereToPut},
        {"Numérise mon passeport", fileDocument},
        {"Où en suis-je ?", howComplete},
        {"Que peux-tu faire ?", help},
        {"¿Qué me falta?", whatsMissing},
        {"¿Dónde pongo el testamento?", whereToPut},
        {"Escanea mi pasaporte", fileDocument},
        {"¿Cuál es mi progreso?", howComplete},
        {"¿Qué puedes hacer?", help},
        {"ما الذي ينقص؟", whatsMissing},
        {"في أي قسم يوضع عقد الإيجار؟", whereToPut},
        {"احفظ هذا المستند", fileDocument},
        {"ما نسبة الإنجاز؟", howComplete},
        {"كيف يعمل هذا؟", help},
        {"ما حالة الطقس؟", offTopic},
    };
    for (const auto& c : cases) {
        const QString question = QString::fromUtf8(c.question);
        const IntentMatch match = routeIntent(question);
        EXPECT_EQ(assistantIntentName(match.intent), assistantIntentName(c.intent)) << c.question;
        EXPECT_EQ(match.question, question.trimmed()) << c.question;
    }
}

TEST(IntentRouter, KeepsTheQuestionWithoutItsSurroundingBlanks)
{
    EXPECT_EQ(routeIntent(QStringLiteral("  \tAm I ready? \n")),
              (IntentMatch{AssistantIntent::howComplete, QStringLiteral("Am I ready?")}));
    EXPECT_EQ(routeIntent(QStringLiteral(" \n ")), (IntentMatch{AssistantIntent::help, QString()}));
}

TEST(IntentRouter, HoldsEveryKeywordOfItsFiveClassesInTheirOrder)
{
    using enum AssistantIntent;
    const QList<AssistantIntentClass>& classes = assistantIntentClasses();
    const std::pair<AssistantIntent, qsizetype> expected[] = {
        {whatsMissing, 46}, {whereToPut, 33}, {fileDocument, 55}, {howComplete, 35}, {help, 27}};
    ASSERT_EQ(classes.size(), 5);
    for (qsizetype i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(classes[i].intent, expected[i].first) << i;
        EXPECT_EQ(classes[i].keywords.size(), expected[i].second)
            << assistantIntentName(classes[i].intent).toStdString();
    }
    // Every keyword matches itself: it routes to its own class, or to an
    // earlier one that holds a keyword inside it.
    const auto rank = [&classes](AssistantIntent intent) {
        return std::find_if(classes.begin(), classes.end(),
                            [intent](const AssistantIntentClass& c) { return c.intent == intent; })
            - classes.begin();
    };
    for (const AssistantIntentClass& c : classes)
        for (const QString& keyword : c.keywords)
            EXPECT_LE(rank(routeIntent(keyword).intent), rank(c.intent)) << keyword.toStdString();
}

} // namespace
