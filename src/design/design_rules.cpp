/*
 * Decides what the shared controls show: a passphrase's score with its colour and label key, the
 * entry a select displays and a field's input-method hints. The rules are mostly free functions,
 * and the QML-facing object forwards to them after turning loosely typed values into optional
 * texts, where an absent value and an empty text stay distinct. It holds no state, so calls may
 * come in any order.
 */
#include "design/design_rules.h"

#include "design/masked_text_accessible.h"
#include "design/select_option.h"

#include <algorithm>

namespace tav {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// QML's null and undefined both become "no value", while an empty text stays a value. A number
// becomes its text, so 5 matches an entry "5".
std::optional<QString> textOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

int strengthScore(QStringView passphrase)
{
    const qsizetype length = passphrase.size(); // UTF-16 code units
    if (length < 8)
        return 0;
    bool letter = false, digit = false, other = false;
    for (const QChar ch : passphrase) {
        const char16_t c = ch.unicode();
        if (isAsciiLetter(c))
            letter = true;
        else if (isAsciiDigit(c))
            digit = true;
        else
            other = true;
    }
    // "password1" has 9 units, a letter and a digit: 2 points. "Passw0rd!2024" earns all 4 and is
    // capped at 3. From 8 units on the sum is at least 1, as each unit sets one of the flags.
    const int points = int(length >= 12) + int(letter) + int(digit) + int(other);
    return std::min(points, 3);
}

QColor strengthColor(int score)
{
    switch (score) {
    case 0: return QColor::fromRgba(0xFFF43F5E);
    case 1: return QColor::fromRgba(0xFFFBBF24);
    // Scores 2 and 3 share this colour and differ only in their label.
    default: return QColor::fromRgba(0xFF34D399);
    }
}

QString strengthLabelKey(int score)
{
    switch (score) {
    case 0: return QStringLiteral("strengthMeterTooShort");
    case 1: return QStringLiteral("strengthMeterFair");
    case 2: return QStringLiteral("strengthMeterGood");
    default: return QStringLiteral("strengthMeterStrong");
    }
}

int selectDisplayedIndex(const QList<std::optional<QString>>& itemValues, const std::optional<QString>& value)
{
    // Two empty optionals compare equal, so without this test an absent value would select the
    // first entry that has none: index 1 in ["a", none], instead of the fallback 0.
    if (value) {
        const auto it = std::find(itemValues.begin(), itemValues.end(), value);
        if (it != itemValues.end())
            return int(it - itemValues.begin());
    }
    return itemValues.isEmpty() ? -1 : 0;
}

bool isLeftToRightInput(QStringView keyboardType)
{
    return keyboardType == u"email" || keyboardType == u"url" || keyboardType == u"phone" || keyboardType == u"number";
}

DesignRules::DesignRules(QObject* parent) : QObject(parent) {}

int DesignRules::inputMethodHints(const QString& keyboardType) const
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (keyboardType == u"email")
        hints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    else if (keyboardType == u"phone")
        hints = Qt::ImhDialableCharactersOnly;
    else if (keyboardType == u"number")
        hints = Qt::ImhFormattedNumbersOnly;
    else if (keyboardType == u"url")
        hints = Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase;
    if (isLeftToRightInput(keyboardType))
        hints |= Qt::ImhLatinOnly;
    return int(hints);
}

int DesignRules::selectIndex(const QVariant& items, const QVariant& value) const
{
    QList<std::optional<QString>> values;
    if (items.metaType() == QMetaType::fromType<TavSelectOptions>()) {
        for (const TavSelectOption& option : items.value<TavSelectOptions>())
            values.append(option.value);
    } else {
        for (const QVariant& item : items.toList()) {
            // An object without a `value` key still adds an empty entry, which keeps the later
            // indexes in step with the list.
            if (item.metaType() == QMetaType::fromType<TavSelectOption>())
                values.append(item.value<TavSelectOption>().value);
            else
                values.append(textOf(item.toMap().value(QStringLiteral("value"))));
        }
    }
    return selectDisplayedIndex(values, textOf(value));
}

bool DesignRules::selectPasses(const QVariant& value) const { return textOf(value).has_value(); }

void DesignRules::followEchoMode(QObject* textInput) const
{
    // The qualifier is needed: a bare followEchoMode would name this method and call itself
    // without end.
    tav::followEchoMode(textInput);
}

} // namespace tav
