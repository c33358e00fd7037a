/*
 * Decides which schema a pasted text belongs to, from recognised candidates and from keywords in
 * several languages. Signs of a passport's machine-readable zone settle it first; then the kinds
 * are tried in list order and the first that fits wins, with the personal profile as the fallback.
 * The kinds and their compiled patterns are each built once and shared by later calls, and the
 * patterns are looked up by the keyword exactly as the list spells it.
 */
#include "features/assistant/document_classifier.h"

#include "features/assistant/text_normalization.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>

namespace tav {

namespace {

// The strings must end in a null character, as u"" literals do, because fromUtf16 is given no
// length.
DocumentClass documentClass(const char16_t* slug, const char16_t* reason,
                            std::initializer_list<const char16_t*> keywords)
{
    DocumentClass out{QString::fromUtf16(slug), QString::fromUtf16(reason), {}};
    for (const char16_t* keyword : keywords)
        out.keywords.append(QString::fromUtf16(keyword));
    return out;
}

// Each keyword, as stored, to its pattern: the keyword's normalised form as
// literal text, not touching a letter or a number on either side. Built once,
// walking the kinds and their keywords in order (a keyword met again keeps
// its first pattern).
const QHash<QString, QRegularExpression>& keywordPatterns()
{
    // A local static, so the patterns are compiled at the first classification that gets past the
    // passport check, and reused after that.
    static const QHash<QString, QRegularExpression> patterns = [] {
        QHash<QString, QRegularExpression> out;
        for (const DocumentClass& kind : documentClasses()) {
            for (const QString& keyword : kind.keywords) {
                if (out.contains(keyword))
                    continue;
                // The keyword is normalised like the text it is sought in, and escaped after that
                // so that its punctuation stays literal. The lookarounds make it match whole words
                // only: "vin" is not found in "driving", nor "lease" in "release". This is also
                // why the list spells out plurals such as "parcels" and Arabic words with their
                // article.
                QRegularExpression re(QStringLiteral("(?<![\\p{L}\\p{N}])")
                                      + QRegularExpression::escape(normalizeForMatching(keyword))
                                      + QStringLiteral("(?![\\p{L}\\p{N}])"));
                // Compiles the pattern now instead of during the first matches.
                re.optimize();
                out.insert(keyword, re);
            }
        }
        return out;
    }();
    return patterns;
}

ClassifierResult identityResult()
{
    // Relies on the identity kind being first in documentClasses(); putting another kind before it
    // would change what a passport is classified as.
    const DocumentClass& identity = documentClasses().first();
    return {identity.schemaSlug, identity.reason};
}

} // namespace

const QList<DocumentClass>& documentClasses()
{
    // The order is the precedence between kinds. "Trust deed" also contains the property keyword
    // "deed", but the legal kind comes earlier and wins; a "mortgage statement" is property, not
    // financial, for the same reason. A new kind or a broad keyword therefore has to be placed
    // with the later kinds in mind.
    static const QList<DocumentClass> classes{
        documentClass(u"edit-identity-document", u"passport / machine-readable zone",
                      {u"passport",
                       u"identity card",
                       u"national id",
                       u"residence permit",
                       u"driver's licence",
                       u"driver's license",
                       u"driving licence",
                       u"passeport",
                       u"carte d'identité",
                       u"carte nationale d'identité",
                       u"titre de séjour",
                       u"pasaporte",
                       u"dni",
                       u"documento nacional de identidad",
                       u"cédula",
                       u"permiso de residencia",
                       u"جواز سفر",
                       u"جواز السفر",
                       u"بطاقة الهوية",
                       u"بطاقة هوية",
                       u"الهوية الوطنية"}),
        documentClass(u"edit-legal-document", u"legal document",
                      {u"last will",
                       u"testament",
                       u"power of attorney",
                       u"living will",
                       u"trust deed",
                       u"advance directive",
                       u"codicil",
                       u"procuration",
                       u"mandat de protection",
                       u"directives anticipées",
                       u"fiducie",
                       u"acte de fiducie",
                       u"testamento",
                       u"poder notarial",
                       u"voluntades anticipadas",
                       u"fideicomiso",
                       u"وصية",
                       u"الوصية",
                       u"توكيل",
                       u"التوكيل"}),
        documentClass(u"edit-vehicle", u"vehicle document",
                      {u"vin", u"odometer", u"vehicle registration", u"licence plate", u"license plate",
                       u"chassis number", u"carte grise", u"numéro de châssis", u"immatriculation",
                       u"número de bastidor", u"matrícula", u"permiso de circulación", u"رقم الهيكل", u"تسجيل المركبة",
                       u"رقم اللوحة", u"لوحة الترخيص"}),
        documentClass(u"edit-property", u"property document",
                      {u"deed",
                       u"parcel",
                       u"parcels",
                       u"mortgage",
                       u"property address",
                       u"lease",
                       u"title deed",
                       u"acte de propriété",
                       u"hypothèque",
                       u"cadastre",
                       u"titre de propriété",
                       u"escritura",
                       u"hipoteca",
                       u"catastro",
                       u"parcela",
                       u"سند الملكية",
                       u"سند ملكية",
                       u"رهن عقاري",
                       u"الرهن العقاري",
                       u"عقد إيجار"}),
        documentClass(u"edit-financial-document", u"financial document",
                      {u"account number",
                       u"statement",
                       u"policy number",
                       u"insurance",
                       u"sort code",
                       u"iban",
                       u"numéro de compte",
                       u"relevé bancaire",
                       u"relevé de compte",
                       u"police d'assurance",
                       u"assurance",
                       u"número de cuenta",
                       u"extracto",
                       u"póliza",
                       u"seguro de vida",
                       u"رقم الحساب",
                       u"كشف حساب",
                       u"كشف الحساب",
                       u"تأمين",
                       u"التأمين",
                       u"بوليصة",
                       u"البوليصة"}),
    };
    return classes;
}

ClassifierResult classifyDocument(const QString& text, const QList<RawCandidate>& candidates)
{
    const QString normalized = normalizeForMatching(text);
    const auto anyKey = [&](auto test) { return std::any_of(candidates.cbegin(), candidates.cend(), test); };
    // One candidate whose key begins with "mrz." is enough, as is "P<" anywhere in the text. The
    // latter is sought in the text as given, not in its normalised form, and in capitals only.
    // This comes before the keywords, so a text that also says "mortgage" is still an identity
    // document.
    if (anyKey([](const RawCandidate& c) { return c.key.startsWith(QStringLiteral("mrz.")); })
        || text.contains(QStringLiteral("P<")))
        return identityResult();

    // The key must be exactly "iban". The word "iban" in the text is a separate matter: it is one
    // of the financial keywords and needs no candidate.
    const bool checkedIban = anyKey([](const RawCandidate& c) { return c.key == QStringLiteral("iban"); });
    const QHash<QString, QRegularExpression>& patterns = keywordPatterns();
    for (const DocumentClass& kind : documentClasses()) {
        const bool named = std::any_of(kind.keywords.cbegin(), kind.keywords.cend(), [&](const QString& keyword) {
            // The iterator is used without a check against the end: keywordPatterns() is built
            // from this same list, so each keyword has its pattern.
            return patterns.constFind(keyword)->match(normalized).hasMatch();
        });
        // A checked IBAN stands for a financial document, and for nothing else.
        if (named || (checkedIban && kind.schemaSlug == u"edit-financial-document"))
            return {kind.schemaSlug, kind.reason};
    }
    // Reached when no kind claimed the text, so this slug means undecided rather than that a
    // profile was recognised.
    return {QStringLiteral("edit-personal-profile"), QStringLiteral("default (personal profile)")};
}

} // namespace tav
