// libFuzzer target: the message files. The input is a message file (or a
// schema translation file) as JSON.
//   - parseSchemaI18n keeps every text of an all-text object and nothing of
//     any other document; tr() gives a text unless it is blank.
//   - AppLocalizations over the document: text() gives the message or the key; format() with each placeholder
//     replaced by its own "{name}" gives the message back, and with arguments
//     taken from the document's other texts (which may hold braces
//     themselves) it ends; plural(), in each of the four languages, for
//     counts around every plural rule and those the document holds gives one
//     of the message's forms, filled in.
#include "l10n/app_localizations.h"
#include "l10n/schema_i18n.h"
#include "qt_fuzz_support.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>
#include <vector>

namespace {

using namespace tav;

// Enough keys to cover a real file's shapes without slowing every input down.
constexpr int kMaxKeys = 32;

void checkSchemaOverlay(const QByteArray& bytes, const QJsonDocument& doc)
{
    const SchemaI18n overlay = parseSchemaI18n(bytes);
    const QJsonObject object = doc.object();
    bool allText = doc.isObject();
    for (auto it = object.begin(); it != object.end() && allText; ++it)
        allText = it.value().isString();
    FUZZ_CHECK(overlay.strings().size() == (allText ? object.size() : 0));
    const QString fallback = QStringLiteral("fallback");
    for (auto it = overlay.strings().begin(); it != overlay.strings().end(); ++it) {
        FUZZ_CHECK(object.value(it.key()).toString() == it.value());
        FUZZ_CHECK(overlay.tr(it.key(), fallback) == (it.value().trimmed().isEmpty() ? fallback : it.value()));
    }
}

// The counts that select each plural form, and the numbers the document holds.
std::vector<std::int64_t> countsOf(const QJsonObject& messages)
{
    std::vector<std::int64_t> counts = {0, 1, 2, 3, 11, 100, 102, -1, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()};
    for (const QJsonValue& value : messages)
        if (value.isDouble() && counts.size() < 14)
            counts.push_back(value.toInteger());
    return counts;
}

void checkPlural(const AppLocalizations& l10n, const QString& key, std::int64_t count, const QHash<QString, QString>& args)
{
    const QString result = l10n.plural(key, count, args);
    const QJsonObject forms = l10n.messages().value(key).toObject();
    if (forms.isEmpty()) {
        FUZZ_CHECK(result == key);
        return;
    }
    QHash<QString, QString> filled = args;
    filled.insert(QStringLiteral("n"), QString::number(count));
    bool isAForm = result == substitute(QString(), filled);
    for (auto it = forms.begin(); it != forms.end() && !isAForm; ++it)
        isAForm = result == substitute(it.value().toString(), filled);
    FUZZ_CHECK(isAForm);
}

// The texts of the document, where arguments are taken from.
QStringList textsOf(const QJsonObject& messages)
{
    QStringList texts;
    for (const QJsonValue& value : messages)
        if (value.isString())
            texts.append(value.toString());
    return texts;
}

// Arguments for each placeholder of a pattern: its own "{name}", and one of
// the document's texts.
void argumentsFor(const QString& pattern, const QStringList& texts, qsizetype seed, QHash<QString, QString>& same,
                  QHash<QString, QString>& others)
{
    const QStringList names = placeholders(pattern);
    for (qsizetype i = 0; i < names.size(); ++i) {
        same.insert(names[i], QLatin1Char('{') + names[i] + QLatin1Char('}'));
        others.insert(names[i], texts.isEmpty() ? QString() : texts[(seed + i) % texts.size()]);
    }
}

// Plain messages and their arguments read the same in every language.
void checkTexts(const QJsonObject& messages, const QStringList& texts)
{
    const AppLocalizations l10n(QStringLiteral("en"), messages);
    int keys = 0;
    for (auto it = messages.begin(); it != messages.end() && keys < kMaxKeys; ++it, ++keys) {
        const QString text = l10n.text(it.key());
        FUZZ_CHECK(text == (it.value().isString() ? it.value().toString() : it.key()));
        QHash<QString, QString> same;
        QHash<QString, QString> others;
        argumentsFor(text, texts, keys, same, others);
        FUZZ_CHECK(l10n.format(it.key(), same) == text);
        FUZZ_CHECK(l10n.format(it.key(), {}) == text);
        (void)l10n.format(it.key(), others);
    }
}

void checkPlurals(const QString& language, const QJsonObject& messages, const QStringList& texts,
                  const std::vector<std::int64_t>& counts)
{
    const AppLocalizations l10n(language, messages);
    int keys = 0;
    for (auto it = messages.begin(); it != messages.end() && keys < kMaxKeys; ++it) {
        if (!it.value().isObject())
            continue;
        ++keys;
        QHash<QString, QString> same;
        QHash<QString, QString> others;
        for (const QJsonValue& form : it.value().toObject())
            argumentsFor(form.toString(), texts, keys, same, others);
        for (const std::int64_t count : counts)
            checkPlural(l10n, it.key(), count, others);
    }
    for (const std::int64_t count : counts) {
        (void)l10n.quickAddItemsSuccessMessage(count, texts.value(0));
        (void)l10n.findProResults(count);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tav::fuzz::bytesOf(data, size);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    checkSchemaOverlay(bytes, error.error == QJsonParseError::NoError ? doc : QJsonDocument());
    if (!doc.isObject())
        return 0;
    const QJsonObject messages = doc.object();
    const QStringList texts = textsOf(messages);
    const std::vector<std::int64_t> counts = countsOf(messages);
    checkTexts(messages, texts);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ar")})
        checkPlurals(language, messages, texts, counts);
    for (const std::int64_t count : counts)
        for (const char16_t* language : {u"en", u"fr", u"ar"})
            (void)pluralCategory(QStringView(language), count);
    return 0;
}
