// The four recognisers over one table of texts, the text normalisation and
// the label alias lookup.
#include "features/assistant/label_aliases.h"
#include "features/assistant/recognizers.h"
#include "features/assistant/text_normalization.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace tav {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RawCandidate. A failed comparison then prints the key, value and source of every candidate, and
// mentions suspicion only where it is set.
void PrintTo(const RawCandidate& c, std::ostream* os)
{
    *os << '{' << c.key.toStdString() << " = \"" << c.value.toStdString() << "\" from \"" << c.source.toStdString()
        << '"' << (c.suspect ? ", suspect" : "") << '}';
}

} // namespace tav

using namespace tav;

namespace {

using Candidates = QList<RawCandidate>;

QString u8(const char* text) { return QString::fromUtf8(text); }

// The specimen zone of ICAO 9303 (document L898902C3, check digit 6).
const char* const kZone1 = "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<";
// Counted from zero, the number fills 0 to 8 with its check digit at 9, the birth date 13 to 18
// with its check at 19, and the expiry date 21 to 26 with its check at 27. The altered cases below
// rely on these positions.
const char* const kZone2 = "L898902C36UTO7408122F1204159ZE184226B<<<<<10";

// Joins the lines by a single newline with none at the end, which is also the form in which a zone
// candidate reports its source.
QString zone(const char* line1, const char* line2) { return u8(line1) + u'\n' + u8(line2); }

// The zone's candidates as read from the two lines, in their order; a
// suspect flag per checked field (number, birth, expiry), fields left out
// where their value is empty.
Candidates zoneCandidates(const QString& source, const QString& dob, const QString& expiry,
                          std::array<bool, 3> suspect = {false, false, false})
{
    // The name is turned round: in ERIKSSON<<ANNA<MARIA the double filler ends the surname and the
    // single one separates given names, which gives ANNA MARIA ERIKSSON. Type, name and
    // nationality carry no suspect flag in these expectations; the array index follows number,
    // birth, expiry.
    Candidates out{{"mrz.documentType", "Passport", source, false},
                   {"mrz.name", "ANNA MARIA ERIKSSON", source, false},
                   {"mrz.documentNumber", "L898902C3", source, suspect[0]},
                   {"mrz.nationality", "UTO", source, false}};
    if (!dob.isEmpty())
        out.append({"mrz.dob", dob, source, suspect[1]});
    if (!expiry.isEmpty())
        out.append({"mrz.expiry", expiry, source, suspect[2]});
    return out;
}

// The result is never suspect, as that flag is used here for zone fields whose check digit fails.
RawCandidate candidate(const char* key, const QString& value, const QString& source)
{
    return {QString::fromUtf8(key), value, source, false};
}

// A value that is its own source (IBAN, e-mail, phone).
RawCandidate found(const char* key, const char* value) { return candidate(key, u8(value), u8(value)); }

// The source is the whole trimmed line, not just the value, so the text passed as line must
// include the label and its separator.
RawCandidate labelValue(const char* key, const char* value, const char* line)
{
    return candidate(key, u8(value), u8(line));
}

// The value all goes through the combined entry point, which also shows the order in which the
// recognisers' results are joined: contacts come before label-value lines.
enum class Recogniser { zone, iban, contacts, labelValue, all };

// The year matters only to the zone, where it decides the century of a birth date, and to the
// combined run that includes the zone. The other recognisers don't take it.
Candidates run(Recogniser which, const QString& text, int year)
{
    switch (which) {
    case Recogniser::zone: return MrzRecognizer().scan(text, year);
    case Recogniser::iban: return IbanRecognizer().scan(text);
    case Recogniser::contacts: return ContactRecognizer().scan(text);
    case Recogniser::labelValue: return KeyValueRecognizer().scan(text);
    case Recogniser::all: return runRecognizers(text, year);
    }
    return {};
}

// One row of the table. An empty expected list means that the recogniser must find nothing at all,
// and the order of the expected candidates counts.
struct Case {
    const char* name;
    Recogniser recogniser;
    QString text;
    Candidates expected;
    // A fixed year keeps the results independent of the day the test is run; rows about the
    // century override it.
    int year = 2026;
};

} // namespace

// Text and expectation stand side by side, so a new rule needs only a new row. Values keep the
// form found in the text, such as the no-break spaces of a phone number, with some exceptions:
// zone dates become ISO dates, IBANs are put in upper case, and Arabic-Indic digits become ASCII
// digits in both the value and its source.
TEST(Recognizers, FindWhatEachCaseExpects)
{
    const QString specimen = zone(kZone1, kZone2);
    // Birth and expiry are both 300101 with the correct check digit 9 (3×7 + 1×7 + 1×1 = 29), so a
    // difference between the two resulting dates can come only from the century rule. At 42
    // characters the line also shows that a second line may be shorter than 44.
    const QString checkedLine = u8("L898902C36UTO3001019F3001019ZE184226B<<<<<");
    const QString shortFirst = u8("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<"); // 40: filled out to 44
    // Fillers pad the line to the full 44 characters, so the only thing unusual about it is the
    // lack of given names.
    const QString surnameOnly = u8("P<UTOERIKSSON").leftJustified(44, u'<') + u'\n' + u8(kZone2);
    // Changes one character of a fresh copy of the second line. With all else as in the specimen,
    // a changed check digit can flag only its own field.
    const auto altered = [&](qsizetype at, QChar check) {
        QString line = u8(kZone2);
        line[at] = check;
        // The temporary bytes live until the end of this expression, and zone has copied them into
        // a string by then.
        return zone(kZone1, line.toUtf8().constData());
    };

    // A failed check digit keeps the value and marks it suspect, while an impossible date such as
    // month 13 is dropped and the other fields stay. A two-digit birth year later than the current
    // one belongs to the previous century: 30 read in 2026 is 1930, read in 2030 it is 2030, and
    // 26 read in 2025 is 1926. Expiry years are placed in the 2000s, so 90 becomes 2090.
    const std::vector<Case> cases{
        // Passport zone.
        {"specimen zone", Recogniser::all, u8("Passport\n") + specimen + u8("\n"),
         zoneCandidates(specimen, "1974-08-12", "2012-04-15")},
        {"document number check altered", Recogniser::zone, altered(9, u'7'),
         zoneCandidates(altered(9, u'7'), "1974-08-12", "2012-04-15", {true, false, false})},
        {"filler as check character", Recogniser::zone, altered(9, u'<'),
         zoneCandidates(altered(9, u'<'), "1974-08-12", "2012-04-15", {true, false, false})},
        {"birth check altered", Recogniser::zone, altered(19, u'3'),
         zoneCandidates(altered(19, u'3'), "1974-08-12", "2012-04-15", {false, true, false})},
        {"expiry check altered", Recogniser::zone, altered(27, u'0'),
         zoneCandidates(altered(27, u'0'), "1974-08-12", "2012-04-15", {false, false, true})},
        {"blanks between groups, lower case, CRLF", Recogniser::zone,
         u8("p<uto eriksson<<anna<maria<<<<<<<<<<<<<<<<<<<\r\nL898902C3 6 UTO 740812 2 F 120415 9 ZE184226B<<<<< 1 0"),
         zoneCandidates(specimen, "1974-08-12", "2012-04-15")},
        {"first line of 40 filled out", Recogniser::zone, shortFirst + u'\n' + u8(kZone2),
         zoneCandidates(shortFirst + u'\n' + u8(kZone2), "1974-08-12", "2012-04-15")},
        {"first line of 39 not kept", Recogniser::zone, shortFirst.chopped(1) + u'\n' + u8(kZone2), {}},
        {"a line between the two", Recogniser::zone, u8(kZone1) + u8("\nnot part of the zone\n") + u8(kZone2),
         zoneCandidates(specimen, "1974-08-12", "2012-04-15")},
        {"second line not a zone line",
         Recogniser::zone,
         u8(kZone1) + u8("\nL898-02C36UTO7408122F1204159ZE184226B<<<<<10"),
         {}},
        {"birth 30 against 2026, expiry 30", Recogniser::zone, u8(kZone1) + u'\n' + checkedLine,
         zoneCandidates(u8(kZone1) + u'\n' + checkedLine, "1930-01-01", "2030-01-01")},
        {"birth 30 against 2030", Recogniser::zone, u8(kZone1) + u'\n' + checkedLine,
         zoneCandidates(u8(kZone1) + u'\n' + checkedLine, "2030-01-01", "2030-01-01"), 2030},
        {"birth 26 against 2026 and 2025", Recogniser::zone,
         u8(kZone1) + u8("\nL898902C36UTO2601010F2601010ZE184226B<<<<<\n"),
         zoneCandidates(zone(kZone1, "L898902C36UTO2601010F2601010ZE184226B<<<<<"), "2026-01-01", "2026-01-01")},
        {"birth 26 against 2025", Recogniser::zone, zone(kZone1, "L898902C36UTO2601010F2601010ZE184226B<<<<<"),
         zoneCandidates(zone(kZone1, "L898902C36UTO2601010F2601010ZE184226B<<<<<"), "1926-01-01", "2026-01-01"), 2025},
        {"expiry 90 is 2090", Recogniser::zone, zone(kZone1, "L898902C36UTO7408122F9001011ZE184226B<<<<<"),
         zoneCandidates(zone(kZone1, "L898902C36UTO7408122F9001011ZE184226B<<<<<"), "1974-08-12", "2090-01-01")},
        {"month 13", Recogniser::zone, zone(kZone1, "L898902C36UTO7413128F1204159ZE184226B<<<<<"),
         zoneCandidates(zone(kZone1, "L898902C36UTO7413128F1204159ZE184226B<<<<<"), {}, "2012-04-15")},
        {"surname alone", Recogniser::zone, surnameOnly,
         [&] {
             // Starts from the usual expectation and changes the one field that differs, so the
             // row stays right if the other fields change.
             Candidates c = zoneCandidates(surnameOnly, "1974-08-12", "2012-04-15");
             // Index 1 is the name, by the order fixed in zoneCandidates.
             c[1].value = QStringLiteral("ERIKSSON");
             return c;
         }()},

        // IBAN.
        {"IBANs of several countries",
         Recogniser::iban,
         u8("GB82WEST12345698765432, de89370400440532013000; FR1420041010050500013M02606\n"
            "NL91ABNA0417164300 BE68539007547034 NO9386011117947 SA0380000000608010167519\n"
            "(MT84MALT011000012345MTLCAST001S) QA50ABCDEFGHIJ1234567890KLMNOPQRST"),
         {found("iban", "GB82WEST12345698765432"), found("iban", "DE89370400440532013000"),
          found("iban", "FR1420041010050500013M02606"), found("iban", "NL91ABNA0417164300"),
          found("iban", "BE68539007547034"), found("iban", "NO9386011117947"),
          found("iban", "SA0380000000608010167519"), found("iban", "MT84MALT011000012345MTLCAST001S"),
          found("iban", "QA50ABCDEFGHIJ1234567890KLMNOPQRST")}},
        {"altered IBANs",
         Recogniser::iban,
         u8("GB82WEST12345698765433 DE89370400440532013001 GB28WEST12345698765432"),
         {}},
        {"IBAN with blanks", Recogniser::iban, u8("GB82 WEST 1234 5698 7654 32"), {}},
        {"14-character run that passes the arithmetic", Recogniser::iban, u8("NO561234567890"), {}},
        {"inside a longer word", Recogniser::iban, u8("XGB82WEST12345698765432"), {}},

        // Contacts.
        {"French mobile", Recogniser::contacts, u8("Tél. +33 6 12 34 56 78"), {found("phone", "+33 6 12 34 56 78")}},
        {"no-break spaces",
         Recogniser::contacts,
         u8("+33\u00A06\u00A012\u00A034\u00A056\u00A078"),
         {found("phone", "+33\u00A06\u00A012\u00A034\u00A056\u00A078")}},
        {"dates are not phones", Recogniser::contacts, u8("Issued 2024-03-15, expires 15.03.2024 or 15/03/24"), {}},
        {"too short", Recogniser::contacts, u8("Code 12345, 12-34-56"), {}},
        {"16 digits dropped, 15 kept",
         Recogniser::contacts,
         u8("1234567890123456 and 123456789012345"),
         {found("phone", "123456789012345")}},
        {"inside a word or after a plus", Recogniser::contacts, u8("ID12345678 ++1234567 12345678X"), {}},
        {"e-mails before phones",
         Recogniser::contacts,
         u8("Call 01 23 45 67 89 or write to jane.doe+vault@mail.example.co.uk."),
         {found("email", "jane.doe+vault@mail.example.co.uk"), found("phone", "01 23 45 67 89")}},
        {"accented letter before the at sign", Recogniser::contacts, u8("josé@example.org"), {}},

        // Label-value lines.
        {"label-value and a phone",
         Recogniser::all,
         u8("Passport No: 123456789"),
         {found("phone", "123456789"), labelValue("kv:passportno", "123456789", "Passport No: 123456789")}},
        {"e-mail and its label",
         Recogniser::all,
         u8("Courriel : jean@example.fr"),
         {found("email", "jean@example.fr"), labelValue("kv:email", "jean@example.fr", "Courriel : jean@example.fr")}},
        {"Arabic-Indic digits",
         Recogniser::all,
         u8("تاريخ الميلاد: ١٢/٠٣/١٩٨٠\nالهاتف:  ۰۵۰۱۲۳۴۵۶۷"),
         {found("phone", "0501234567"), labelValue("kv:dateofbirth", "12/03/1980", "تاريخ الميلاد: 12/03/1980"),
          labelValue("kv:phone", "0501234567", "الهاتف:  0501234567")}},
        {"bidirectional controls",
         Recogniser::labelValue,
         u8("\u200F\u2067تاريخ الميلاد\u2069\u200F : \u200E12/03/1980\u202C"),
         {labelValue("kv:dateofbirth", "12/03/1980", "تاريخ الميلاد : 12/03/1980")}},
        {"colon form, alias and not",
         Recogniser::labelValue,
         u8("  Date de naissance : 12/03/1980  \nNationalité：Française\nBlood pressure: 120/80\nNo label here"),
         {labelValue("kv:dateofbirth", "12/03/1980", "Date de naissance : 12/03/1980"),
          labelValue("kv:primarynationality", "Française", "Nationalité：Française"),
          labelValue("kv:bloodpressure", "120/80", "Blood pressure: 120/80")}},
        {"columns form",
         Recogniser::labelValue,
         u8("Date of birth    12/03/1980\nLieu de naissance\tLyon\nName Jo Smith"),
         {labelValue("kv:dateofbirth", "12/03/1980", "Date of birth    12/03/1980")}},
        {"reversed form, alias and not",
         Recogniser::labelValue,
         u8("12/03/1980 : تاريخ الميلاد\n12/03/1980 ﹕ Date de naissance\n12/03/1980 : Whatever"),
         {labelValue("kv:dateofbirth", "12/03/1980", "12/03/1980 : تاريخ الميلاد"),
          labelValue("kv:dateofbirth", "12/03/1980", "12/03/1980 ﹕ Date de naissance")}},
        {"one-character value", Recogniser::all, u8("Sexe: M\nSexe:  M "), {}},
        {"label too long or starting with a digit",
         Recogniser::labelValue,
         u8("Abcdefghijklmnopqrstuvwxyzabcdefghijklmnop: value\n1st line: value"),
         {}},

        // Nothing at all.
        {"empty text, zone", Recogniser::zone, QString(), {}},
        {"empty text, IBAN", Recogniser::iban, QString(), {}},
        {"empty text, contacts", Recogniser::contacts, QString(), {}},
        {"empty text, label-value", Recogniser::labelValue, QString(), {}},
        {"empty text, all", Recogniser::all, QString(), {}},
    };
    // List equality covers order, values, sources and suspect flags together. The phone rows also
    // fix the limits: 15 digits are kept, 16 are dropped whole instead of being cut, and dates or
    // runs attached to letters give nothing. An IBAN has to stand alone and without blanks.
    for (const Case& c : cases)
        EXPECT_EQ(run(c.recogniser, c.text, c.year), c.expected) << c.name;
}

// Folding can change the length of a text: æ becomes ae and ß becomes ss, while tatweel and
// harakat vanish. A position in the folded text therefore can't be used in the original.
// Characters stored as surrogate pairs must come through whole.
TEST(TextNormalization, FoldsCaseLatinArabicAndDigits)
{
    struct Row {
        const char* name;
        const char* text;
        const char* expected;
    } const rows[] = {
        {"fold table, lower case", "àáâãäå æ ç èéêë ìíîï ñ òóôõöø ùúûü ýÿ", "aaaaaa ae c eeee iiii n oooooo uuuu yy"},
        {"fold table after lower-casing", "ÀÉÎÕÜ Ý Ç Ñ Æ Ø", "aeiou y c n ae o"},
        {"sharp s", "Straße", "strasse"},
        {"oe ligature", "Œuvre, sœur", "oeuvre, soeur"},
        {"right single quotation mark", "Driver’s licence", "driver's licence"},
        {"letters outside the table stay", "ğ ł ş", "ğ ł ş"},
        {"hamza and madda forms", "أ إ آ ٱ ؤ ئ", "ا ا ا ا و ي"},
        {"teh marbuta and alef maksura", "بطاقة مستشفى", "بطاقه مستشفي"},
        {"tatweel", "جـــواز", "جواز"},
        {"harakat and superscript alef", "جَوَازُ السَّفَرِ هٰذا", "جواز السفر هذا"},
        {"Arabic-Indic digits", "١٢/٠٣/١٩٨٠", "12/03/1980"},
        {"extended Arabic-Indic digits", "۰۱۲۳۴۵۶۷۸۹", "0123456789"},
        {"outside the Basic Multilingual Plane", "😀١ 𝐀", "😀1 𝐀"},
        {"empty", "", ""},
    };
    // The expected text is compared in full, so a letter outside the fold table, such as ğ, has to
    // come back unchanged.
    for (const Row& row : rows)
        EXPECT_EQ(normalizeForMatching(QString::fromUtf8(row.text)), QString::fromUtf8(row.expected)) << row.name;

    // The digits alone: nothing else changes.
    EXPECT_EQ(normalizeArabicIndicDigits(QString::fromUtf8("Né le ١٢/۰٣ À 😀")), QString::fromUtf8("Né le 12/03 À 😀"));
}

// A label key is the folded text with everything but letters and digits taken out. "Date of
// birth", "date-of-birth" and "DATE OF BIRTH" thus share the key dateofbirth, while digits stay,
// as in phone2. A label made only of symbols gives an empty key.
TEST(TextNormalization, LabelKeys)
{
    struct Row {
        const char* label;
        const char* key;
    } const rows[] = {
        {"Date of birth", "dateofbirth"},
        {"date-of-birth", "dateofbirth"},
        {"DATE OF BIRTH", "dateofbirth"},
        {"Nationalité", "nationalite"},
        {"N° de passeport", "ndepasseport"},
        {"Date d’émission", "datedemission"},
        {"تاريخ الميلاد", "تاريخالميلاد"},
        {"الـجـنـسـيـة", "الجنسيه"},
        {"Phone (2)", "phone2"},
        {"😀 / -", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(normaliseLabel(QString::fromUtf8(row.label)), QString::fromUtf8(row.key)) << row.label;
}

TEST(LabelAliases, EveryAliasFindsItsFieldKey)
{
    // These counts have to be raised or lowered with every alias added or removed, which makes a
    // line lost by accident visible.
    EXPECT_EQ(frenchLabelAliases().size(), 65);
    EXPECT_EQ(spanishLabelAliases().size(), 62);
    EXPECT_EQ(arabicLabelAliases().size(), 60);
    // The table is keyed by the normalised label and holds the normalised field key, so callers
    // must normalise a label before they look it up.
    const QHash<QString, QString>& lookup = labelAliasLookup();
    // Counted in the loop instead of written down; with the sizes above it comes to 65 + 62 + 60 =
    // 187.
    qsizetype aliases = 0;
    // Pointers let one loop visit the three lists without copying them.
    for (const QList<LabelAlias>* language : {&frenchLabelAliases(), &spanishLabelAliases(), &arabicLabelAliases()}) {
        for (const LabelAlias& alias : *language) {
            ++aliases;
            // A missing label yields an empty string, which fails the comparison as a wrong target
            // would. Since the three languages share one table, an alias that another language
            // aims at a different field fails here too.
            EXPECT_EQ(lookup.value(normaliseLabel(alias.label)), normaliseLabel(alias.fieldKey))
                << alias.label.toStdString();
        }
    }
    // Two aliases with one label key would leave one of them aimed elsewhere.
    EXPECT_EQ(lookup.size(), aliases);
}
