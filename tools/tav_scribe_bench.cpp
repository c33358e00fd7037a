// The document assistant's reading of a pasted text: runRecognizers and
// classifyDocument, each timed on its own, over
// - a realistic mixed document (pages in English, French and Arabic with
//   label lines, a passport zone, IBANs, addresses and numbers): its ten
//   pages, and repeated to 100,000 and 150,000 characters;
// - adversarial texts of 100,000 and 150,000 characters: one single line of
//   words, digits and blanks, "@" alternating with word characters, a label
//   of 40 letters followed by ":" repeated on one line, and a few shapes that
//   make a careless pattern retry from every position (dotted words without
//   an address, a digit run ending in a letter).
// Time should grow in step with length, 150,000 staying well under 200 ms.
//
//   tav_scribe_bench [Google Benchmark options]   (use the release preset)
#include "features/assistant/document_classifier.h"
#include "features/assistant/recognizers.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

constexpr int kYear = 2026;

// A page: its heading lines, then its prose repeated to about 3,000 characters.
QString page(const char* heading, const char* prose)
{
    QString text = QString::fromUtf8(heading);
    while (text.size() < 3000)
        text += QString::fromUtf8(prose);
    return text;
}

QString englishPage()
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

QString frenchPage()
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

QString arabicPage()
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

// Pages in turn, English, French, Arabic, ...; `pages` pages, or as many as
// reach `length` characters (cut there).
QString mixedDocument(int pages, qsizetype length = 0)
{
    const QString kinds[] = {englishPage(), frenchPage(), arabicPage()};
    QString text;
    for (int i = 0; length ? text.size() < length : i < pages; ++i)
        text += kinds[i % 3] + QStringLiteral("\f\n");
    return length ? text.left(length) : text;
}

QString repeated(const QString& piece, qsizetype length)
{
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

enum class Shape { mixed, singleLine, digitsAndBlanks, atSigns, labels, dottedWords, digitRunThenLetter };

QString adversarial(Shape shape, qsizetype length)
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

void recognizers(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tav::runRecognizers(text, kYear));
    state.counters["chars"] = double(text.size());
}

void classifier(benchmark::State& state, const QString& text)
{
    const QList<tav::RawCandidate> candidates = tav::runRecognizers(text, kYear);
    for (auto _ : state)
        benchmark::DoNotOptimize(tav::classifyDocument(text, candidates));
    state.counters["chars"] = double(text.size());
}

void BM_TenPages_Recognizers(benchmark::State& state) { recognizers(state, mixedDocument(10)); }
void BM_TenPages_Classifier(benchmark::State& state) { classifier(state, mixedDocument(10)); }

void BM_Recognizers(benchmark::State& state, Shape shape) { recognizers(state, adversarial(shape, state.range(0))); }
void BM_Classifier(benchmark::State& state, Shape shape) { classifier(state, adversarial(shape, state.range(0))); }

} // namespace

BENCHMARK(BM_TenPages_Recognizers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenPages_Classifier)->Unit(benchmark::kMillisecond);

#define TAV_SHAPE(name, shape)                                                                                         \
    BENCHMARK_CAPTURE(BM_Recognizers, name, shape)->Arg(100'000)->Arg(150'000)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(BM_Classifier, name, shape)->Arg(100'000)->Arg(150'000)->Unit(benchmark::kMillisecond)

TAV_SHAPE(mixed, Shape::mixed);
TAV_SHAPE(single_line, Shape::singleLine);
TAV_SHAPE(digits_and_blanks, Shape::digitsAndBlanks);
TAV_SHAPE(at_signs, Shape::atSigns);
TAV_SHAPE(labels_40_colon, Shape::labels);
TAV_SHAPE(dotted_words, Shape::dottedWords);
TAV_SHAPE(digit_run_then_letter, Shape::digitRunThenLetter);

BENCHMARK_MAIN();
