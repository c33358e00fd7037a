/*
 * Sorts an owner's question into one intent by looking for fixed keywords in four languages. The
 * keyword table is turned once into matchers, kept in table order; routeIntent then normalises the
 * question and walks them until the first hit, so the order of the classes is the priority between
 * intents. Keywords and question both pass through normalizeForMatching, and a match depends on
 * the two being treated alike.
 */
#include "features/assistant/intent_router.h"

#include "features/assistant/text_normalization.h"

#include <QRegularExpression>

#include <initializer_list>
#include <optional>

namespace tav {

namespace {

AssistantIntentClass intentClass(AssistantIntent intent, std::initializer_list<const char16_t*> keywords)
{
    AssistantIntentClass out{intent, {}};
    out.keywords.reserve(qsizetype(keywords.size()));
    for (const char16_t* keyword : keywords)
        out.keywords.append(QString::fromUtf16(keyword));
    return out;
}

// A keyword ready to match: a whole-word pattern when its normalised form
// holds a letter or a digit, else that form to find as a plain substring.
struct KeywordMatcher {
    std::optional<QRegularExpression> pattern;
    QString normalised;

    // Expects a question already passed through normalizeForMatching, because the stored keyword
    // is in that form. Raw text could miss on case or accents alone.
    bool matches(const QString& question) const
    {
        return pattern ? pattern->match(question).hasMatch() : question.contains(normalised);
    }
};

bool hasLetterOrNumber(const QString& text)
{
    // By code point, so that a letter outside the basic plane counts too.
    for (const char32_t c : text.toUcs4())
        if (QChar::isLetterOrNumber(c))
            return true;
    return false;
}

// Builds a matcher that finds a keyword only between characters that are neither letters nor
// digits: "file" is found in "file this" but not in "profile" or "files". A keyword without
// letters or digits, such as "%", skips these fences, which would otherwise refuse it in "50%". A
// keyword whose normalised form is empty would match every question, so the table must hold none.
KeywordMatcher matcherFor(const QString& keyword)
{
    KeywordMatcher out;
    out.normalised = normalizeForMatching(keyword);
    if (hasLetterOrNumber(out.normalised)) {
        // The keyword is escaped because it is literal text, not a pattern. The fences name
        // letters and digits of any script, so Arabic and accented keywords get the same
        // whole-word rule as English ones.
        QRegularExpression re(QStringLiteral(R"((?<![\p{L}\p{N}]))") + QRegularExpression::escape(out.normalised)
                                  + QStringLiteral(R"((?![\p{L}\p{N}]))"),
                              QRegularExpression::UseUnicodePropertiesOption);
        // Compiles the pattern now, while the table is being built, so that the first question to
        // reach it does not pay for it.
        re.optimize();
        Q_ASSERT(re.isValid());
        out.pattern = std::move(re);
    }
    return out;
}

// The classes with their keywords' matchers, in the same order.
struct CompiledClass {
    AssistantIntent intent;
    QList<KeywordMatcher> keywords;
};

// Compiled on the first call and kept for the life of the process. Later questions only run the
// matchers, and a change to the keyword table takes effect here without further edits.
const QList<CompiledClass>& compiledClasses()
{
    static const QList<CompiledClass> classes = [] {
        QList<CompiledClass> out;
        for (const AssistantIntentClass& c : assistantIntentClasses()) {
            CompiledClass compiled{c.intent, {}};
            for (const QString& keyword : c.keywords)
                compiled.keywords.append(matcherFor(keyword));
            out.append(std::move(compiled));
        }
        return out;
    }();
    return classes;
}

} // namespace

QString assistantIntentName(AssistantIntent intent)
{
    switch (intent) {
    case AssistantIntent::fileDocument: return QStringLiteral("fileDocument");
    case AssistantIntent::whatsMissing: return QStringLiteral("whatsMissing");
    case AssistantIntent::whereToPut: return QStringLiteral("whereToPut");
    case AssistantIntent::howComplete: return QStringLiteral("howComplete");
    case AssistantIntent::help: return QStringLiteral("help");
    case AssistantIntent::offTopic: return QStringLiteral("offTopic");
    }
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

const QList<AssistantIntentClass>& assistantIntentClasses()
{
    static const QList<AssistantIntentClass> classes{
        intentClass(AssistantIntent::whatsMissing,
                    {u"missing",    u"what's left", u"whats left", u"incomplete", u"to do",     u"todo",
                     u"remaining",  u"find",        u"manque",     u"manquant",   u"manquante", u"manquants",
                     u"manquantes", u"incomplet",   u"incomplète", u"à faire",    u"reste",     u"restant",
                     u"restants",   u"trouver",     u"retrouver",  u"falta",      u"faltan",    u"faltante",
                     u"faltantes",  u"incompleto",  u"incompleta", u"por hacer",  u"pendiente", u"pendientes",
                     u"queda",      u"quedan",      u"encontrar",  u"buscar",     u"ناقص",      u"ناقصة",
                     u"ينقص",       u"نواقص",       u"غير مكتمل",  u"غير مكتملة", u"المتبقي",   u"متبقي",
                     u"تبقى",       u"ما تبقى",     u"ابحث",       u"أبحث"}),
        intentClass(AssistantIntent::whereToPut,
                    {u"where",          u"which section",  u"put",       u"goes",      u"belong",     u"belongs",
                     u"où mettre",      u"où va",          u"où ranger", u"où placer", u"où mets",    u"où je mets",
                     u"quelle section", u"dans quelle",    u"ranger",    u"placer",    u"appartient", u"dónde",
                     u"qué sección",    u"en qué sección", u"poner",     u"pongo",     u"colocar",    u"coloco",
                     u"pertenece",      u"va esto",        u"أين",       u"أي قسم",    u"أضع",        u"يوضع",
                     u"ينتمي",          u"مكانه",          u"مكان هذا"}),
        intentClass(AssistantIntent::fileDocument,
                    {u"file",
                     u"scan",
                     u"read this",
                     u"upload",
                     u"add document",
                     u"add a document",
                     u"paste",
                     u"classer",
                     u"classe",
                     u"numériser",
                     u"numérise",
                     u"scanner",
                     u"scanne",
                     u"téléverser",
                     u"téléverse",
                     u"coller",
                     u"colle",
                     u"ajouter un document",
                     u"ajoute un document",
                     u"lire ce document",
                     u"lis ce document",
                     u"lire ceci",
                     u"lis ceci",
                     u"archivar",
                     u"archiva",
                     u"archívalo",
                     u"escanear",
                     u"escanea",
                     u"subir",
                     u"sube",
                     u"pegar",
                     u"pega",
                     u"añadir un documento",
                     u"añade un documento",
                     u"agregar un documento",
                     u"agrega un documento",
                     u"leer este documento",
                     u"lee este documento",
                     u"leer esto",
                     u"lee esto",
                     u"احفظ",
                     u"حفظ",
                     u"أرشف",
                     u"أرشفة",
                     u"امسح",
                     u"مسح ضوئي",
                     u"حمّل",
                     u"تحميل",
                     u"الصق",
                     u"لصق",
                     u"أضف مستندًا",
                     u"أضف مستند",
                     u"أضف هذا",
                     u"إضافة مستند",
                     u"اقرأ هذا"}),
        intentClass(AssistantIntent::howComplete,
                    {u"complete",    u"progress",    u"percent",  u"%",        u"how far",    u"how much",
                     u"ready",       u"score",       u"complet",  u"complète", u"complétude", u"avancement",
                     u"progression", u"pourcentage", u"prêt",     u"prête",    u"où en suis", u"completo",
                     u"completa",    u"completado",  u"progreso", u"avance",   u"porcentaje", u"listo",
                     u"lista",       u"puntuación",  u"مكتمل",    u"مكتملة",   u"اكتمال",     u"نسبة",
                     u"تقدم",        u"جاهز",        u"جاهزة",    u"كم أنجزت", u"إنجاز"}),
        intentClass(AssistantIntent::help,
                    {u"help",          u"how do",        u"how to",         u"what can you", u"what do you",
                     u"aide",          u"aidez",         u"aide-moi",       u"comment",      u"que peux-tu",
                     u"que sais-tu",   u"que fais-tu",   u"à quoi sers-tu", u"ayuda",        u"ayúdame",
                     u"cómo funciona", u"cómo hago",     u"cómo uso",       u"qué puedes",   u"qué sabes",
                     u"qué haces",     u"مساعدة",        u"ساعدني",         u"كيف",          u"ماذا تستطيع",
                     u"ماذا تفعل",     u"ما الذي تستطيع"}),
    };
    return classes;
}

IntentMatch routeIntent(const QString& question)
{
    const QString q = question.trimmed();
    // A blank question counts as a request for help, not as off topic, and carries an empty text.
    if (q.isEmpty())
        return {AssistantIntent::help, QString()};
    // Only the matching uses the normalised form. The result carries q, the trimmed question with
    // its own case and accents.
    const QString n = normalizeForMatching(q);
    // The first hit ends the search: there is no scoring, and neither the number of keywords found
    // nor their place in the question matters.
    for (const CompiledClass& c : compiledClasses())
        for (const KeywordMatcher& keyword : c.keywords)
            if (keyword.matches(n))
                return {c.intent, q};
    return {AssistantIntent::offTopic, q};
}

} // namespace tav
