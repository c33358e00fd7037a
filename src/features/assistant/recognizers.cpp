#include "features/assistant/recognizers.h"

#include "features/assistant/label_aliases.h"
#include "features/assistant/text_normalization.h"

#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace tav {

namespace {

// Pattern pieces. \d, \w and \b are ASCII (no Unicode properties for the
// whole pattern); white space is Unicode white space, as the texts people
// paste put no-break spaces between groups of digits.
constexpr QStringView kSpaceChars = uR"(\s\p{Zs}\x{2028}\x{2029}\x{FEFF})";
// A letter, then 2 to 40 letters, marks, numbers, blanks and / & ' ’ . -
constexpr QStringView kLabel = uR"((\p{L}[\p{L}\p{M}\p{N} /&'’.\-]{2,40}))";
constexpr QStringView kSeparator = u"[:：﹕]";

QString spaceClass() { return QLatin1Char('[') + kSpaceChars.toString() + QLatin1Char(']'); }

// At least two characters, neither the first nor the last white space: the
// white space before a value is never part of it, so "Sexe: M" has a value of
// one character and fits no form.
QString valuePattern()
{
    const QString nonSpace = QLatin1String("[^") + kSpaceChars.toString() + QLatin1Char(']');
    return QLatin1Char('(') + nonSpace + QLatin1String(".*") + nonSpace + QLatin1Char(')');
}

QRegularExpression pattern(std::initializer_list<QStringView> pieces)
{
    QString text;
    for (const QStringView piece : pieces)
        text += piece;
    QRegularExpression re(text);
    re.optimize();
    Q_ASSERT(re.isValid());
    return re;
}

// --- Passport zone ---------------------------------------------------------

constexpr qsizetype kZoneWidth = 44;

int icaoValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    if (u == u'<')
        return 0;
    return -1;
}

// ICAO 9303: weights 7, 3, 1 over the field, sum modulo 10 against the check
// character. A character outside 0-9, A-Z and "<" fails, as does a "<" as check.
bool checkDigitPasses(QStringView field, QChar check)
{
    static constexpr int weights[] = {7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const int value = icaoValue(field[i]);
        if (value < 0)
            return false;
        sum += value * weights[i % 3];
    }
    return check.unicode() == u'0' + sum % 10;
}

// YYMMDD as "YYYY-MM-DD". A date of birth whose 20YY lies after the current
// year is 19YY; an expiry is always 20YY.
std::optional<QString> zoneDate(QStringView digits, bool birth, int currentYear)
{
    for (const QChar c : digits)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
    const int yy = digits.mid(0, 2).toInt();
    const int month = digits.mid(2, 2).toInt();
    const int day = digits.mid(4, 2).toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    int year = 2000 + yy;
    if (birth && year > currentYear)
        year = 1900 + yy;
    return QStringLiteral("%1-%2-%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// "<" as blanks, runs of white space as one blank, trimmed.
QString zoneNamePart(QString part) { return part.replace(u'<', u' ').simplified(); }

QString withoutFillers(QStringView field) { return field.toString().remove(u'<').trimmed(); }

bool isZoneCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'<';
}

QString padded(const QString& line) { return line.leftJustified(kZoneWidth, u'<'); }

// --- IBAN ------------------------------------------------------------------

// ISO 13616: 15 to 34 characters, the first four moved to the end, letters as
// 10..35, the remainder modulo 97 worked out seven digits at a time, 1 to pass.
bool mod97Valid(QStringView iban)
{
    if (iban.size() < 15 || iban.size() > 34)
        return false;
    QString digits;
    digits.reserve(iban.size() * 2);
    const QString rearranged = iban.mid(4).toString() + iban.mid(0, 4).toString();
    for (const QChar c : rearranged) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digits.append(c);
        else if (u >= u'A' && u <= u'Z')
            digits.append(QString::number(u - u'A' + 10));
        else
            return false;
    }
    int remainder = 0;
    for (qsizetype at = 0; at < digits.size(); at += 7) {
        const QString piece = QString::number(remainder) + digits.mid(at, 7);
        remainder = int(piece.toLongLong() % 97);
    }
    return remainder == 1;
}

// --- Contacts --------------------------------------------------------------

bool looksLikeDate(const QString& number)
{
    static const QRegularExpression isoDate = pattern({uR"(^\d{4}[-/.]\d{1,2}[-/.]\d{1,2}(?!\d))"});
    static const QRegularExpression dayMonthYear = pattern({uR"(^\d{1,2}[-/.]\d{1,2}[-/.]\d{2,4}(?!\d))"});
    return isoDate.match(number).hasMatch() || dayMonthYear.match(number).hasMatch();
}

qsizetype digitCount(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.unicode() >= u'0' && c.unicode() <= u'9';
    return count;
}

// --- Label-value lines -----------------------------------------------------

bool isBidiControl(char16_t u)
{
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString withoutBidiControls(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line)
        if (!isBidiControl(c.unicode()))
            out.append(c);
    return out;
}

void emitLabelValue(QList<RawCandidate>& out, const QString& label, const QString& value, const QString& line)
{
    const QString trimmedValue = value.trimmed();
    const QString labelKey = normaliseLabel(label.trimmed());
    if (trimmedValue.isEmpty() || labelKey.isEmpty())
        return;
    const QString key = labelAliasLookup().value(labelKey, labelKey);
    out.append({QStringLiteral("kv:") + key, trimmedValue, line.trimmed(), false});
}

} // namespace

QList<RawCandidate> MrzRecognizer::scan(const QString& text, int currentYear) const
{
    QStringList kept;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        const QString line = rawLine.toString().remove(u' ').trimmed().toUpper();
        if (line.size() >= 40 && line.size() <= kZoneWidth)
            kept.append(line);
    }
    for (qsizetype i = 0; i + 1 < kept.size(); ++i) {
        const QString l1 = padded(kept[i]);
        const QString l2 = padded(kept[i + 1]);
        if (!l1.startsWith(u'P') || !std::all_of(l2.cbegin(), l2.cbegin() + 9, isZoneCharacter))
            continue;

        const QString source = kept[i] + u'\n' + kept[i + 1];
        QList<RawCandidate> out;
        const auto add = [&](const char* key, const QString& value, bool suspect) {
            out.append({QString::fromLatin1(key), value, source, suspect});
        };
        add("mrz.documentType", QStringLiteral("Passport"), false);

        const QStringList nameParts = l1.mid(5).split(QStringLiteral("<<"));
        const QString surname = zoneNamePart(nameParts.value(0));
        const QString givenNames = zoneNamePart(nameParts.value(1));
        const QString name =
            givenNames.isEmpty() || surname.isEmpty() ? givenNames + surname : givenNames + u' ' + surname;
        if (!name.isEmpty())
            add("mrz.name", name, false);

        const QStringView zone(l2);
        const QString number = withoutFillers(zone.mid(0, 9));
        if (!number.isEmpty())
            add("mrz.documentNumber", number, !checkDigitPasses(zone.mid(0, 9), zone[9]));
        const QString nationality = withoutFillers(zone.mid(10, 3));
        if (nationality.size() == 3)
            add("mrz.nationality", nationality, false);
        if (const std::optional<QString> birth = zoneDate(zone.mid(13, 6), true, currentYear))
            add("mrz.dob", *birth, !checkDigitPasses(zone.mid(13, 6), zone[19]));
        if (const std::optional<QString> expiry = zoneDate(zone.mid(21, 6), false, currentYear))
            add("mrz.expiry", *expiry, !checkDigitPasses(zone.mid(21, 6), zone[27]));
        return out;
    }
    return {};
}

QList<RawCandidate> IbanRecognizer::scan(const QString& text) const
{
    static const QRegularExpression iban = pattern({uR"(\b([A-Z]{2}\d{2}[A-Z0-9]{10,30})\b)"});
    QList<RawCandidate> out;
    const QString upper = text.toUpper();
    for (QRegularExpressionMatchIterator it = iban.globalMatch(upper); it.hasNext();) {
        const QString found = it.next().captured(1);
        if (mod97Valid(found))
            out.append({QStringLiteral("iban"), found, found, false});
    }
    return out;
}

QList<RawCandidate> ContactRecognizer::scan(const QString& text) const
{
    static const QRegularExpression email = pattern({uR"(\b[\w.+\-]+@[\w\-]+\.[\w.\-]+\b)"});
    // A digit, then at least five digits, white space, parentheses, dots or
    // hyphens, and a digit; not inside a word or after a plus.
    static const QRegularExpression phone =
        pattern({uR"((?<![A-Za-z0-9+])(\+?\d[\d().\-)", kSpaceChars, uR"(]{5,}\d)(?![A-Za-z0-9]))"});
    QList<RawCandidate> out;
    for (QRegularExpressionMatchIterator it = email.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured(0);
        out.append({QStringLiteral("email"), found, found, false});
    }
    for (QRegularExpressionMatchIterator it = phone.globalMatch(text); it.hasNext();) {
        const QString number = it.next().captured(1).trimmed();
        const qsizetype digits = digitCount(number);
        if (digits < 7 || digits > 15 || looksLikeDate(number))
            continue;
        out.append({QStringLiteral("phone"), number, number, false});
    }
    return out;
}

QList<RawCandidate> KeyValueRecognizer::scan(const QString& text) const
{
    static const QString value = valuePattern();
    static const QString space = spaceClass();
    // The white space around a separator, a label's first letter or a value
    // never gives back what it took (*+): the next piece could not start
    // with white space anyway, and a long run of blanks is not tried again
    // at every split.
    static const QRegularExpression colonForm =
        pattern({u"^", space, u"*+", kLabel, space, u"*+", kSeparator, space, u"*+", value, space, u"*+$"});
    static const QRegularExpression columnsForm =
        pattern({u"^", space, u"*+", kLabel, space, u"{2,}+", value, space, u"*+$"});
    static const QRegularExpression reversedForm =
        pattern({u"^", space, u"*+", value, space, u"*+", kSeparator, space, u"*+", kLabel, space, u"*+$"});
    QList<RawCandidate> out;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        const QString line = withoutBidiControls(rawLine);
        if (QRegularExpressionMatch m = colonForm.match(line); m.hasMatch()) {
            emitLabelValue(out, m.captured(1), m.captured(2), line);
        } else if (m = columnsForm.match(line); m.hasMatch()) {
            emitLabelValue(out, m.captured(1), m.captured(2), line);
        } else if (m = reversedForm.match(line); m.hasMatch()) {
            if (labelAliasLookup().contains(normaliseLabel(m.captured(2).trimmed())))
                emitLabelValue(out, m.captured(2), m.captured(1), line);
        }
    }
    return out;
}

QList<RawCandidate> runRecognizers(const QString& text, int currentYear)
{
    const QString t = normalizeArabicIndicDigits(text);
    QList<RawCandidate> out = MrzRecognizer().scan(t, currentYear);
    out += IbanRecognizer().scan(t);
    out += ContactRecognizer().scan(t);
    out += KeyValueRecognizer().scan(t);
    return out;
}

} // namespace tav
