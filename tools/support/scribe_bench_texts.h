#pragma once

// The texts the document assistant's benchmarks read: pages of about 3,000
// characters in English, French and Arabic (label lines, a passport zone,
// IBANs, addresses and numbers, then prose), documents of them, and
// adversarial texts of a given length that make a careless pattern retry
// from every position.

#include <QString>

namespace tav::bench {

// A page: its heading lines, then its prose repeated to about 3,000 characters.
inline QString page(const char* heading, const char* prose)
{
    QString text = QString::fromUtf8(heading);
    while (text.size() < 3000)
        text += QString::fromUtf8(prose);
    return text;
}

inline QString englishPage()
{
    return page("Statement of account\n"
                "Account holder: Jane Smith\n"
                "Account number: 12345678\n"
                "Sort code   12-34-56\n"
                "IBAN: GB82WEST12345698765432\n"
                "Date of statement: 31/01/2026\n"
                "Customer service: +44 20 7946 0958, help@bank.example.co.uk\n\n",
                "The balance shown above includes every transaction posted up to the date of this statement. "
                "Payments made after 4 pm are credited on the next working day; please check the entries and tell "
                "us within 30 days if anything looks wrong.\n");
}

inline QString frenchPage()
{
    return page("Carte nationale d’identité\n"
                "Nom : Dupont\n"
                "Prénom : Marie Claire\n"
                "Date de naissance : 12/03/1980\n"
                "Lieu de naissance : Lyon\n"
                "Nationalité : Française\n"
                "Adresse : 12 rue de la Paix, 75002 Paris\n"
                "Téléphone : +33 6 12 34 56 78\n"
                "Courriel : marie.dupont@example.fr\n"
                "Numéro de compte : FR1420041010050500013M02606\n\n",
                "Cette carte est valable quinze ans à compter de sa date de délivrance. En cas de perte ou de vol, "
                "la déclaration doit être faite sans délai auprès des services compétents, qui délivreront un "
                "récépissé.\n");
}

inline QString arabicPage()
{
    return page("جواز السفر\n"
                "الاسم الكامل: أحمد علي حسن\n"
                "تاريخ الميلاد: ١٢/٠٣/١٩٨٠\n"
                "مكان الميلاد: دبي\n"
                "الجنسية: إماراتي\n"
                "رقم جواز السفر: ١٢٣٤٥٦٧٨٩\n"
                "تاريخ الانتهاء: \u200F٢٠٣٠/٠١/٠١\u200F\n"
                "P<AREHASSAN<<AHMED<ALI<<<<<<<<<<<<<<<<<<<<<<\n"
                "L898902C36ARE8003123M3001014<<<<<<<<<<<<<<02\n\n",
                "يجب على حامل هذا الجواز أن يحافظ عليه وأن يبلغ السلطات المختصة فوراً عند فقدانه أو سرقته، ولا "
                "يجوز إجراء أي تعديل على بياناته.\n");
}

// The pages of one language, `pages` of them.
inline QString documentIn(QString (*language)(), int pages)
{
    QString text;
    for (int i = 0; i < pages; ++i)
        text += language() + QStringLiteral("\f\n");
    return text;
}

// Pages in turn, English, French, Arabic, ...; `pages` pages, or as many as
// reach `length` characters (cut there).
inline QString mixedDocument(int pages, qsizetype length = 0)
{
    const QString kinds[] = {englishPage(), frenchPage(), arabicPage()};
    QString text;
    for (int i = 0; length ? text.size() < length : i < pages; ++i)
        text += kinds[i % 3] + QStringLiteral("\f\n");
    return length ? text.left(length) : text;
}

inline QString repeated(const QString& piece, qsizetype length)
{
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

enum class Shape { mixed, singleLine, digitsAndBlanks, atSigns, labels, dottedWords, digitRunThenLetter };

inline QString adversarial(Shape shape, qsizetype length)
{
    switch (shape) {
    case Shape::mixed: return mixedDocument(0, length);
    case Shape::singleLine: return repeated(QStringLiteral("lorem ipsum dolor sit amet "), length);
    case Shape::digitsAndBlanks: return repeated(QStringLiteral("1 "), length);
    case Shape::atSigns: return repeated(QStringLiteral("a@"), length);
    case Shape::labels: return repeated(QString(40, u'a') + u':', length);
    case Shape::dottedWords: return repeated(QStringLiteral("a."), length - 1) + u'@';
    case Shape::digitRunThenLetter: return QStringLiteral("1 ") + repeated(QStringLiteral("1"), length - 3) + u'a';
    }
    return {};
}

} // namespace tav::bench

// Calls X(name, shape) for each adversarial shape, to register one benchmark
// per shape.
#define TAV_SCRIBE_SHAPES(X)                                                                                           \
    X(mixed, tav::bench::Shape::mixed);                                                                                \
    X(single_line, tav::bench::Shape::singleLine);                                                                     \
    X(digits_and_blanks, tav::bench::Shape::digitsAndBlanks);                                                          \
    X(at_signs, tav::bench::Shape::atSigns);                                                                           \
    X(labels_40_colon, tav::bench::Shape::labels);                                                                     \
    X(dotted_words, tav::bench::Shape::dottedWords);                                                                   \
    X(digit_run_then_letter, tav::bench::Shape::digitRunThenLetter)
