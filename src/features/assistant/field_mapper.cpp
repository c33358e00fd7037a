/*
 * Turns the raw candidates read from one document into proposals for the writable fields of one
 * entry schema. mapCandidates checks the schema, then feeds the candidates in order to a Mapper,
 * which finds a field by fixed table, field type or label, drops secret material, coerces the text
 * to the field's stored form and keeps one best offer per field. The lookup tables are
 * function-local statics, built on first use and only read afterwards, while a Mapper's state
 * lives for one call.
 */
#include "features/assistant/field_mapper.h"

#include "features/assistant/field_policy.h"
#include "features/assistant/text_normalization.h"
#include "vaultdata/entry_schemas.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tav {
namespace {

// --- Tables, built once ------------------------------------------------------

struct DirectTarget {
    const char16_t* schema;
    const char16_t* candidateKey;
    const char16_t* fieldKey;
};

// One candidate key may serve several schemas with a different field in each: "iban" fills
// accountOrReference in one and accountIdentifier in another. A pair of schema and candidate key
// must stay unique, since directMap keeps the last row inserted under it.
const DirectTarget kDirectMap[] = {
    {u"edit-identity-document", u"mrz.documentType", u"documentType"},
    {u"edit-identity-document", u"mrz.name", u"nameOnDocument"},
    {u"edit-identity-document", u"mrz.documentNumber", u"documentNumber"},
    {u"edit-identity-document", u"mrz.nationality", u"countryOrIssuer"},
    {u"edit-identity-document", u"mrz.expiry", u"expiryDate"},
    {u"edit-personal-profile", u"mrz.name", u"legalFullName"},
    {u"edit-personal-profile", u"mrz.nationality", u"primaryNationality"},
    {u"edit-personal-profile", u"mrz.dob", u"dateOfBirth"},
    {u"edit-financial-document", u"iban", u"accountOrReference"},
    {u"edit-asset-entry", u"iban", u"accountIdentifier"},
};

// "schema\ncandidate key" -> field key
const QHash<QString, QString>& directMap()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> built;
        for (const DirectTarget& row : kDirectMap)
            built.insert(QString::fromUtf16(row.schema) + QLatin1Char('\n') + QString::fromUtf16(row.candidateKey),
                         QString::fromUtf16(row.fieldKey));
        return built;
    }();
    return map;
}

// The words are stored as normaliseLabel returns them, so a lookup has to pass its key through the
// same function.
QSet<QString> labelKeySet(std::initializer_list<const char16_t*> words)
{
    QSet<QString> set;
    for (const char16_t* word : words)
        set.insert(normaliseLabel(QString::fromUtf16(word)));
    return set;
}

const QSet<QString>& trueTokens()
{
    static const QSet<QString> tokens = labelKeySet({u"true", u"yes", u"y", u"x", u"1", u"checked", u"oui", u"vrai",
                                                     u"sí", u"si", u"verdadero", u"نعم", u"صحيح", u"أجل"});
    return tokens;
}

const QSet<QString>& falseTokens()
{
    static const QSet<QString> tokens = labelKeySet(
        {u"false", u"no", u"n", u"0", u"unchecked", u"non", u"faux", u"falso", u"لا", u"كلا", u"خطأ"});
    return tokens;
}

struct MonthName {
    const char16_t* name;
    int month;
};

// A short form shared by several languages stands once, as "oct" does. In monthLookup a later row
// with the same label key would replace the earlier one.
const MonthName kMonthNames[] = {
    // English
    {u"january", 1}, {u"february", 2}, {u"march", 3}, {u"april", 4}, {u"may", 5}, {u"june", 6},
    {u"july", 7}, {u"august", 8}, {u"september", 9}, {u"october", 10}, {u"november", 11}, {u"december", 12},
    {u"jan", 1}, {u"feb", 2}, {u"mar", 3}, {u"apr", 4}, {u"jun", 6}, {u"jul", 7}, {u"aug", 8},
    {u"sep", 9}, {u"sept", 9}, {u"oct", 10}, {u"nov", 11}, {u"dec", 12},
    // French
    {u"janvier", 1}, {u"février", 2}, {u"mars", 3}, {u"avril", 4}, {u"mai", 5}, {u"juin", 6},
    {u"juillet", 7}, {u"août", 8}, {u"septembre", 9}, {u"octobre", 10}, {u"novembre", 11}, {u"décembre", 12},
    {u"janv", 1}, {u"févr", 2}, {u"avr", 4}, {u"juil", 7}, {u"déc", 12},
    // Spanish
    {u"enero", 1}, {u"febrero", 2}, {u"marzo", 3}, {u"abril", 4}, {u"mayo", 5}, {u"junio", 6},
    {u"julio", 7}, {u"agosto", 8}, {u"septiembre", 9}, {u"setiembre", 9}, {u"octubre", 10},
    {u"noviembre", 11}, {u"diciembre", 12}, {u"ene", 1}, {u"abr", 4}, {u"ago", 8}, {u"dic", 12},
    // Arabic
    {u"يناير", 1}, {u"فبراير", 2}, {u"مارس", 3}, {u"أبريل", 4}, {u"مايو", 5}, {u"يونيو", 6},
    {u"يوليو", 7}, {u"أغسطس", 8}, {u"سبتمبر", 9}, {u"أكتوبر", 10}, {u"نوفمبر", 11}, {u"ديسمبر", 12},
};

// Label key of a month name -> month number.
const QHash<QString, int>& monthLookup()
{
    static const QHash<QString, int> lookup = [] {
        QHash<QString, int> built;
        for (const MonthName& row : kMonthNames)
            built.insert(normaliseLabel(QString::fromUtf16(row.name)), row.month);
        return built;
    }();
    return lookup;
}

// The shapes a date or a number is read in.
struct ValuePatterns {
    QRegularExpression yearFirst{QStringLiteral("^([0-9]{4})[-/.]([0-9]{1,2})[-/.]([0-9]{1,2})$")};
    QRegularExpression yearLast{QStringLiteral("^([0-9]{1,2})[-/.]([0-9]{1,2})[-/.]([0-9]{4})$")};
    // Keeps ASCII letters, digits and Arabic letters. An accented letter that survived
    // normalizeForMatching would count as a separator and cut a month name in two.
    QRegularExpression monthDateSeparators{QStringLiteral("[^a-z0-9\\x{0621}-\\x{064A}]+")};
    QRegularExpression integer{QStringLiteral("^-?[0-9]+$")};
    QRegularExpression decimal{QStringLiteral("^-?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$")};
};

const ValuePatterns& valuePatterns()
{
    static const ValuePatterns patterns;
    return patterns;
}

// The Base58 alphabet: digits 1-9 and the Latin letters without O, I and l.
#define TAV_BASE58 "1-9A-HJ-NP-Za-km-z"

// Lookarounds fence the hexadecimal and WIF patterns, so a fixed-length key counts only when it
// stands alone: 64 hexadecimal digits match, 65 in a row do not. The WIF lengths are 51 characters
// after a leading 5 is counted, 52 for K or L.
const QList<QRegularExpression>& secretPatterns()
{
    static const QList<QRegularExpression> patterns{
        QRegularExpression(QStringLiteral("-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----")),
        QRegularExpression(QStringLiteral("(?<![0-9a-fA-FxX])(?:0x)?[0-9a-fA-F]{64}(?![0-9a-fA-F])")),
        QRegularExpression(QStringLiteral("(?<![" TAV_BASE58 "])(?:5[" TAV_BASE58 "]{50}|[KL][" TAV_BASE58
                                          "]{51})(?![" TAV_BASE58 "])")),
        QRegularExpression(QStringLiteral("(?<![" TAV_BASE58 "])xprv[" TAV_BASE58 "]{100,112}")),
    };
    return patterns;
}

#undef TAV_BASE58

const QSet<QString>& bip39Words()
{
    static const QSet<QString> words = [] {
        QSet<QString> built;
        const QByteArray data = bip39EnglishWordListData();
        for (const QByteArray& line : data.split('\n')) {
            const QByteArray word = line.trimmed();
            if (!word.isEmpty())
                built.insert(QString::fromLatin1(word));
        }
        return built;
    }();
    return words;
}

// --- Coercion ------------------------------------------------------------------

using Coerced = CoercedValue;

// The gate for each date shape read here. QDate::isValid refuses days the month lacks, such as 30
// February, and padding turns 2024, 3, 5 into "2024-03-05".
std::optional<QString> isoOrNull(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QStringLiteral("%1-%2-%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Reads a date with its month in words, whatever the order of the parts. Other words are passed
// over, so "12 de marzo de 2024" gives 2024-03-12. Exactly one year, month and day must be found:
// "3 March 12 2024" has two days and gives nothing.
std::optional<QString> parseMonthNameDate(const QString& text)
{
    const QStringList pieces = normalizeForMatching(text).split(valuePatterns().monthDateSeparators, Qt::SkipEmptyParts);
    int year = 0, month = 0, day = 0;
    int years = 0, months = 0, days = 0;
    for (const QString& piece : pieces) {
        const auto name = monthLookup().constFind(normaliseLabel(piece));
        if (name != monthLookup().cend()) {
            month = *name;
            ++months;
            continue;
        }
        bool isInteger = false;
        const qlonglong number = piece.toLongLong(&isInteger);
        // isInteger is false both for a word and for a number too large to hold. This test tells
        // them apart: a word is skipped, an unusable number rejects the whole text.
        const bool allDigits = std::all_of(piece.cbegin(), piece.cend(),
                                           [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        if (!allDigits)
            continue;
        if (piece.size() == 4) {
            year = int(number);
            ++years;
        } else if (!isInteger || number < 1 || number > 31) {
            return std::nullopt;
        } else {
            day = int(number);
            ++days;
        }
    }
    if (years != 1 || months != 1 || days != 1)
        return std::nullopt;
    return isoOrNull(year, month, day);
}

Coerced coerceDate(const QString& raw)
{
    const QString t = raw.trimmed();
    if (const QRegularExpressionMatch m = valuePatterns().yearFirst.match(t); m.hasMatch()) {
        if (const auto iso = isoOrNull(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()))
            return {*iso, false, {}};
        return {t, true, {}};
    }
    if (const QRegularExpressionMatch m = valuePatterns().yearLast.match(t); m.hasMatch()) {
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        const int year = m.captured(3).toInt();
        // Both orders are tried. "25/12/2024" is valid only day first and "05/05/2024" gives the
        // same date twice, so both are certain. "03/04/2024" reads as 2024-04-03 or 2024-03-04 and
        // stays ambiguous, with both as alternates.
        const auto dmy = isoOrNull(year, b, a);
        const auto mdy = isoOrNull(year, a, b);
        if (dmy && mdy)
            return *dmy == *mdy ? Coerced{*dmy, false, {}} : Coerced{t, true, {*dmy, *mdy}};
        if (dmy)
            return {*dmy, false, {}};
        if (mdy)
            return {*mdy, false, {}};
        return {t, true, {}};
    }
    if (const auto named = parseMonthNameDate(t))
        return {*named, false, {}};
    return {t, true, {}};
}

// One sign, digits and one point, written back in the shortest form of its
// kind: an integer without a point, a decimal with one, never with an
// exponent.
std::optional<QString> coerceNumber(const QString& text)
{
    // Currency signs, spaces and group commas fall away: "$1,234.50" leaves "1234.50" and ends as
    // "1234.5". An inner minus is kept and fails both patterns, so "10-20" is no number.
    QString kept;
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-'))
            kept.append(c);
    if (valuePatterns().integer.match(kept).hasMatch()) {
        bool ok = false;
        // Leading zeros go, so "007" becomes "7". An integer beyond 64 bits leaves ok false and
        // falls through to the decimal branch, whose pattern needs no point.
        const qlonglong integer = kept.toLongLong(&ok);
        if (ok)
            return QString::number(integer);
    }
    if (!valuePatterns().decimal.match(kept).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double decimal = QLocale::c().toDouble(kept, &ok);
    if (!ok || !std::isfinite(decimal))
        return std::nullopt;
    QString written = QLocale::c().toString(decimal, 'f', QLocale::FloatingPointShortest);
    written.remove(QLatin1Char(','));
    // The shortest form of a whole decimal has no point: "12.00" is written "12" and gets ".0"
    // here.
    if (!written.contains(QLatin1Char('.')))
        written += QStringLiteral(".0");
    return written;
}

// Returns the option in the catalogue's spelling, or the text itself when the field lists no
// options. Equality is tried over the whole list before containment, so a loose match on an early
// option cannot beat an exact one further down.
std::optional<QString> snapEnum(const QString& text, const QStringList& options)
{
    if (options.isEmpty())
        return text;
    const QString key = normaliseLabel(text);
    for (const QString& option : options)
        if (normaliseLabel(option) == key)
            return option;
    for (const QString& option : options) {
        const QString optionKey = normaliseLabel(option);
        if (!optionKey.isEmpty() && (optionKey.contains(key) || key.contains(optionKey)))
            return option;
    }
    return std::nullopt;
}

Coerced coerceCheckbox(const QString& text)
{
    const QString key = normaliseLabel(text);
    if (trueTokens().contains(key))
        return {QStringLiteral("true"), false, {}};
    if (falseTokens().contains(key))
        return {QStringLiteral("false"), false, {}};
    return {text, true, {}};
}

} // namespace

// The digits are normalised before the switch because the number and date patterns accept only
// 0-9. No result and an ambiguous one differ for offer: it drops an unreadable number but still
// proposes an unreadable date, marked for review.
std::optional<CoercedValue> coerceFieldValue(const FieldDef& field, const QString& rawValue)
{
    const QString t = normalizeArabicIndicDigits(rawValue.trimmed());
    if (t.isEmpty())
        return std::nullopt;
    switch (field.type) {
    case FieldType::number:
        if (const auto number = coerceNumber(t))
            return Coerced{*number, false, {}};
        return std::nullopt;
    case FieldType::date:
        return coerceDate(t);
    case FieldType::select:
    case FieldType::multiselect:
    case FieldType::radio:
        if (const auto option = snapEnum(t, field.options))
            return Coerced{*option, false, {}};
        return std::nullopt;
    case FieldType::checkbox:
        return coerceCheckbox(t);
    default:
        return Coerced{t, false, {}};
    }
}

namespace {

// --- Label-value matching -------------------------------------------------------

struct KvMatch {
    const FieldDef* field;
    bool exact;
};

// Two passes over the fields: equality with a field's key or label first, then containment either
// way, which counts as inexact. In each pass the first field in list order wins. labelKey is
// compared as given, so it must already be in normaliseLabel's form.
std::optional<KvMatch> matchKv(const QString& labelKey, const QList<const FieldDef*>& fields)
{
    for (const FieldDef* field : fields)
        if (normaliseLabel(field->key) == labelKey || normaliseLabel(field->label) == labelKey)
            return KvMatch{field, true};
    // Labels of up to three characters must match exactly, since so short a text could turn up
    // inside unrelated labels.
    if (labelKey.size() < 4)
        return std::nullopt;
    const auto overlaps = [&labelKey](const QString& form) {
        return form.contains(labelKey) || labelKey.contains(form);
    };
    for (const FieldDef* field : fields)
        if (overlaps(normaliseLabel(field->key)) || overlaps(normaliseLabel(field->label)))
            return KvMatch{field, false};
    return std::nullopt;
}

// Looks for an unbroken run of at least 11 words of three to eight letters, nine in ten of them on
// the list. 11 words need 10 hits (100 >= 99), 12 need 11 (110 >= 108) and 24 need 22 (220 >=
// 216), so a misread word is tolerated.
bool looksLikeSeedPhrase(const QString& text)
{
    // Digits and punctuation only separate, so a numbered list such as "1. word 2. word" stays one
    // run; a shorter or longer word ends it.
    static const QRegularExpression separators(QStringLiteral("[^a-z]+"));
    const QStringList pieces = text.toLower().split(separators);
    const QSet<QString>& words = bip39Words();
    qsizetype run = 0, hits = 0;
    const auto isPhrase = [&] { return run >= 11 && hits * 10 >= run * 9; };
    for (const QString& piece : pieces) {
        if (piece.size() >= 3 && piece.size() <= 8) {
            ++run;
            if (words.contains(piece))
                ++hits;
            continue;
        }
        // The run is judged before its counters are cleared, or a phrase followed by other text
        // would be lost.
        if (isPhrase())
            return true;
        run = 0;
        hits = 0;
    }
    return isPhrase();
}

// --- The mapping ----------------------------------------------------------------

class Mapper {
public:
    Mapper(const EntrySchema& schema, const QString& documentTitle)
        : m_schema(schema), m_documentTitle(documentTitle)
    {
        for (const FieldDef& field : schema.fields)
            if (isWritableField(schema.slug, field))
                m_writable.append(&field);
    }

    // Routes a candidate to at most one field. One with a row in the direct map is finished there
    // even when its field is not writable, so it cannot slip into another. One that fits no route
    // is ignored, such as "mrz.name" for edit-financial-document.
    void take(const RawCandidate& candidate)
    {
        const auto direct = directMap().constFind(m_schema.slug + QLatin1Char('\n') + candidate.key);
        if (direct != directMap().cend()) {
            if (const FieldDef* field = writable(*direct))
                offer(*field, candidate, ProposalConfidence::high);
            return;
        }
        if (candidate.key == QLatin1String("email") || candidate.key == QLatin1String("phone")) {
            const FieldType type = candidate.key == QLatin1String("email") ? FieldType::email : FieldType::phone;
            // The first writable field of the type takes it. A second address or number is offered
            // to that same field, not to the next one of the type.
            for (const FieldDef* field : std::as_const(m_writable))
                if (field->type == type)
                    return offer(*field, candidate, ProposalConfidence::high);
            return;
        }
        if (candidate.key.startsWith(QLatin1String("kv:"))) {
            if (const auto match = matchKv(candidate.key.mid(3), m_writable))
                offer(*match->field, candidate, match->exact ? ProposalConfidence::high : ProposalConfidence::medium);
        }
    }

    QList<FieldProposal> proposals() const
    {
        QList<FieldProposal> out;
        for (const FieldDef* field : m_writable)
            if (const auto best = m_best.constFind(field->key); best != m_best.cend())
                out.append(*best);
        // high is declared before medium, so the surer proposals come first. Equal confidence and
        // label leave the fields in schema order, because the sort is stable.
        std::stable_sort(out.begin(), out.end(), [](const FieldProposal& a, const FieldProposal& b) {
            if (a.confidence != b.confidence)
                return a.confidence < b.confidence;
            return a.fieldLabel < b.fieldLabel;
        });
        return out;
    }

private:
    const FieldDef* writable(const QString& key) const
    {
        for (const FieldDef* field : m_writable)
            if (field->key == key)
                return field;
        return nullptr;
    }

    void offer(const FieldDef& field, const RawCandidate& candidate, ProposalConfidence confidence)
    {
        // A secret is dropped before it is parsed or kept anywhere.
        if (containsSecretMaterial(candidate.value))
            return;
        const std::optional<Coerced> coerced = coerceFieldValue(field, candidate.value);
        if (!coerced || coerced->value.isEmpty())
            return;
        // The cap has to come before the review flag and the comparison with the stored offer,
        // since both depend on the final confidence.
        if (candidate.suspect && confidence == ProposalConfidence::high)
            confidence = ProposalConfidence::medium;
        const bool review = field.sensitive || confidence != ProposalConfidence::high || coerced->ambiguous;
        const auto stored = m_best.constFind(field.key);
        // Only a strictly surer offer replaces the stored one: high displaces medium, while a
        // second high leaves the first in place.
        if (stored != m_best.cend() && !(confidence < stored->confidence))
            return;
        m_best.insert(field.key, FieldProposal{m_schema.slug, m_schema.sectionId, field.key, field.label,
                                               coerced->value, confidence,
                                               review ? ProposalReview::needsReview : ProposalReview::suggested,
                                               coerced->alternates, field.sensitive, m_documentTitle,
                                               candidate.source});
    }

    const EntrySchema& m_schema;
    const QString& m_documentTitle;
    QList<const FieldDef*> m_writable;
    QHash<QString, FieldProposal> m_best;
};

} // namespace

QList<FieldProposal> mapCandidates(const QList<RawCandidate>& candidates, const QString& schemaSlug,
                                   const QString& documentTitle)
{
    // Held until the proposals are built, because the mapper keeps a reference to the schema and
    // pointers to its fields.
    const EntrySchemaPtr schema = schemaBySlug(schemaSlug);
    if (!schema || isHumanOnlySchema(schemaSlug) || isHumanOnlySection(schema->sectionId))
        return {};
    Mapper mapper(*schema, documentTitle);
    for (const RawCandidate& candidate : candidates)
        mapper.take(candidate);
    return mapper.proposals();
}

// The patterns run on the text in its own case, which Base58 depends on; only the phrase test
// lowers it.
bool containsSecretMaterial(const QString& text)
{
    for (const QRegularExpression& pattern : secretPatterns())
        if (pattern.match(text).hasMatch())
            return true;
    return looksLikeSeedPhrase(text);
}

QByteArray bip39EnglishWordListData()
{
    QFile file(QStringLiteral(":/Testavia/features/assistant/wordlist/bip39_english.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString proposalConfidenceName(ProposalConfidence confidence)
{
    return confidence == ProposalConfidence::high ? QStringLiteral("high") : QStringLiteral("medium");
}

QString proposalReviewName(ProposalReview review)
{
    return review == ProposalReview::suggested ? QStringLiteral("suggested") : QStringLiteral("needsReview");
}

} // namespace tav
