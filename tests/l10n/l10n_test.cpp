/*
 * Checks the localisation layer at three levels: the plural rules and texts that come out of
 * lookupAppLocalizations, the L10n object and message set that QML reads, and the JSON message
 * files behind them. The file checks read the source tree through moduleMessageFiles, or write
 * small trees into a temporary folder and run the CMake merge script over them with runMerge.
 * English is the reference throughout: the other languages are compared with its keys, kinds of
 * text and placeholders. The tests share no objects, but the review date test changes the time
 * zone of the whole process and has to put it back.
 */
#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"
#include "l10n/l10n.h"
#include "l10n/locales.h"
#include "l10n/long_date.h"
#include "l10n/message_set.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

using namespace tav;

// One row of the plural table. The method is held as a name that callMethod turns into a call, and
// the expected text is the whole sentence, so a row checks the chosen form and the inserted number
// together.
struct PluralCase {
    const char* lang;
    const char* method;
    qint64 count;
    QString expected;
};

// The fixture has no state of its own. Each row becomes a separate test, so one wrong form does
// not hide the others.
class PluralTable : public ::testing::TestWithParam<PluralCase> {};

// C++ cannot call a method by its name, so this chain maps the names by hand: a plural method
// needs a branch here before a table row can use it. An unknown name records a failure and returns
// an empty string. quickAddItemsSuccessMessage also takes a section name, fixed to "Identity",
// which is why rows expect texts such as "Added 2 items to Identity."
QString callMethod(const AppLocalizations& m, const std::string& method, qint64 n)
{
    if (method == "conciergeTiersSlots") return m.conciergeTiersSlots(n);
    if (method == "quickAddItemsCommitButton") return m.quickAddItemsCommitButton(n);
    if (method == "quickAddItemsSuccessMessage") return m.quickAddItemsSuccessMessage(n, QStringLiteral("Identity"));
    if (method == "businessRecipientsListCount") return m.businessRecipientsListCount(n);
    if (method == "accessRolesSectionCount") return m.accessRolesSectionCount(n);
    if (method == "legacyPreviewSectionCount") return m.legacyPreviewSectionCount(n);
    if (method == "legacyPreviewDestroyedNote") return m.legacyPreviewDestroyedNote(n);
    if (method == "findProResults") return m.findProResults(n);
    ADD_FAILURE() << "unknown method " << method;
    return {};
}

TEST_P(PluralTable, ChoosesTheForm)
{
    const PluralCase& c = GetParam();
    // The lookup throws for a language it does not know, so a mistyped code in a row fails the
    // test rather than falling back to another language.
    const auto& m = lookupAppLocalizations(QString::fromLatin1(c.lang));
    EXPECT_EQ(callMethod(m, c.method, c.count), c.expected) << c.lang << " " << c.method << " " << c.count;
}

// From 3 upwards the Arabic rows turn on the last two digits: 103 ends in 03 and takes the same
// form as 3, 111 ends in 11 and takes the form of 11, while 100 ends in 00 and falls to the other
// form.
INSTANTIATE_TEST_SUITE_P(
    Localisation, PluralTable,
    ::testing::Values(
        // Arabic: zero, one, two, few, many, other in turn.
        PluralCase{"ar", "findProResults", 0, QStringLiteral("لا يوجد محترفون")},
        PluralCase{"ar", "findProResults", 1, QStringLiteral("محترف واحد")},
        PluralCase{"ar", "findProResults", 2, QStringLiteral("محترفان")},
        PluralCase{"ar", "findProResults", 3, QStringLiteral("3 محترفين")},
        PluralCase{"ar", "findProResults", 11, QStringLiteral("11 محترفًا")},
        PluralCase{"ar", "findProResults", 100, QStringLiteral("100 محترف")},
        PluralCase{"ar", "findProResults", 103, QStringLiteral("103 محترفين")},
        PluralCase{"ar", "findProResults", 111, QStringLiteral("111 محترفًا")},
        // No zero form: 0 takes the other form.
        PluralCase{"ar", "quickAddItemsCommitButton", 0, QStringLiteral("اعتماد 0 عنصر")},
        // English.
        PluralCase{"en", "quickAddItemsCommitButton", 0, QStringLiteral("Commit 0 items")},
        PluralCase{"en", "quickAddItemsCommitButton", 1, QStringLiteral("Commit 1 item")},
        PluralCase{"en", "quickAddItemsCommitButton", 2, QStringLiteral("Commit 2 items")},
        PluralCase{"en", "businessRecipientsListCount", 0, QStringLiteral("0 business recipients")},
        PluralCase{"en", "businessRecipientsListCount", 1, QStringLiteral("1 business recipient")},
        PluralCase{"en", "legacyPreviewSectionCount", 1, QStringLiteral("1 item")},
        PluralCase{"en", "legacyPreviewSectionCount", 0, QStringLiteral("0 items")},
        PluralCase{"en", "quickAddItemsSuccessMessage", 2, QStringLiteral("Added 2 items to Identity.")},
        PluralCase{"en", "legacyPreviewDestroyedNote", 1,
                   QStringLiteral("1 item is marked to be destroyed on death and is not part of any delivery.")},
        PluralCase{"en", "findProResults", 1, QStringLiteral("1 professional found")},
        // French puts 0 in "one", but a form written for exactly 1 serves 1 only.
        PluralCase{"fr", "quickAddItemsCommitButton", 0, QStringLiteral("Valider 0 élément")},
        PluralCase{"fr", "businessRecipientsListCount", 0, QStringLiteral("0 destinataire professionnel")},
        PluralCase{"fr", "findProResults", 0, QStringLiteral("0 professionnels trouvés")},
        PluralCase{"fr", "findProResults", 1, QStringLiteral("1 professionnel trouvé")},
        PluralCase{"fr", "legacyPreviewSectionCount", 0, QStringLiteral("0 éléments")},
        PluralCase{"fr", "quickAddItemsSuccessMessage", 1, QStringLiteral("1 élément ajouté à Identity.")},
        // Spanish.
        PluralCase{"es", "businessRecipientsListCount", 0, QStringLiteral("0 destinatarios empresariales")},
        PluralCase{"es", "quickAddItemsSuccessMessage", 3, QStringLiteral("3 elementos agregados a Identity.")},
        PluralCase{"es", "conciergeTiersSlots", 1, QStringLiteral("1 plaza")}));

// Tests the rule by itself, apart from the texts, so a failure here points to the category and a
// failure in the table alone points to the messages.
TEST(Localisation, PluralCategories)
{
    EXPECT_EQ(pluralCategory(u"en", 0), PluralCategory::Other);
    EXPECT_EQ(pluralCategory(u"es", 1), PluralCategory::One);
    EXPECT_EQ(pluralCategory(u"fr", 0), PluralCategory::One);
    EXPECT_EQ(pluralCategory(u"fr", 2), PluralCategory::Other);
    // The values sit at the edges of the ranges. 10 is the last of few and 11 the first of many;
    // 99 is the last of many and 100 falls to other. Two means exactly 2, so 102 is other, while
    // 1010 ends in 10 and is few again.
    const std::pair<qint64, PluralCategory> arabic[] = {
        {0, PluralCategory::Zero}, {1, PluralCategory::One},   {2, PluralCategory::Two},
        {3, PluralCategory::Few},  {10, PluralCategory::Few},  {11, PluralCategory::Many},
        {99, PluralCategory::Many}, {100, PluralCategory::Other}, {102, PluralCategory::Other},
        {1010, PluralCategory::Few}};
    for (const auto& [n, cat] : arabic)
        EXPECT_EQ(pluralCategory(u"ar", n), cat) << n;
}

TEST(Localisation, LookupByLanguageCodeAndItsFailure)
{
    // The name is compared as well, so a set returned under the wrong code would show.
    for (const char* code : {"ar", "en", "es", "fr"})
        EXPECT_EQ(lookupAppLocalizations(QString::fromLatin1(code)).localeName(), QString::fromLatin1(code));
    try {
        lookupAppLocalizations(u"de");
        // Reached when the lookup returns normally. FAIL records the failure and leaves the test
        // by a return, so the handler below does not swallow it.
        FAIL();
    } catch (const std::invalid_argument& e) {
        const std::string text = e.what();
        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the message begins with the sentence and the refused code.
        EXPECT_EQ(text.rfind("No message set for the language \"de\": the supported languages are ", 0), 0u) << text;
        for (const char* code : {"ar", "en", "es", "fr"})
            EXPECT_NE(text.find(code, text.find("languages are")), std::string::npos) << text;
    }
}

TEST(Localisation, SupportIgnoresCountryAndScript)
{
    // Both separators count, the underscore of Qt's names and the hyphen of web language tags, and
    // a script may stand between language and country.
    for (const char* name : {"fr", "fr_CA", "fr-FR", "ar_EG", "es_419", "en_Latn_US"})
        EXPECT_TRUE(isSupportedLocale(QString::fromLatin1(name))) << name;
    // "de_FR" has a supported code in the country's place, and "frr" is a language of its own that
    // starts with "fr", so neither a search nor a prefix comparison would do. "EN" shows that case
    // matters.
    for (const char* name : {"de", "de_FR", "", "EN", "frr"})
        EXPECT_FALSE(isSupportedLocale(QString::fromLatin1(name))) << name;
}

// Arabic writes the name in its own script; the other three share one spelling, so equal texts are
// right for this key.
TEST(Localisation, AppTitlePerLanguage)
{
    EXPECT_EQ(lookupAppLocalizations(u"en").text(QStringLiteral("appTitle")), QStringLiteral("Testavia"));
    EXPECT_EQ(lookupAppLocalizations(u"fr").text(QStringLiteral("appTitle")), QStringLiteral("Testavia"));
    EXPECT_EQ(lookupAppLocalizations(u"es").text(QStringLiteral("appTitle")), QStringLiteral("Testavia"));
    EXPECT_EQ(lookupAppLocalizations(u"ar").text(QStringLiteral("appTitle")), QStringLiteral("تيستاڤيا"));
}

namespace {

// The placeholders a message uses, over all its forms.
QSet<QString> placeholdersOf(const QJsonValue& v)
{
    // A set, because languages may order or repeat placeholders differently. Joining all forms
    // also lets one form leave the number out, as the Arabic "محترفان" for 2 does, as long as
    // another form has it.
    QSet<QString> names;
    auto add = [&](const QString& text) {
        for (const QString& n : placeholders(text))
            names.insert(n);
    };
    if (v.isString()) {
        add(v.toString());
    } else {
        // A value that is neither text nor object gives an empty object here, hence no
        // placeholders; hasEmptyText is what reports such a value.
        const QJsonObject forms = v.toObject();
        for (auto it = forms.begin(); it != forms.end(); ++it)
            add(it.value().toString());
    }
    return names;
}

// Tells whether a message could show as nothing. Text of spaces counts as empty, and a plural
// message fails if a single form is blank or is not a string.
bool hasEmptyText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString().trimmed().isEmpty();
    // A missing key arrives here as an undefined value, which is no object and so counts as empty.
    // The "other" form is required because numbers with no form of their own fall back to it, as 0
    // does in "اعتماد 0 عنصر".
    if (!v.isObject() || v.toObject().isEmpty() || !v.toObject().contains(QStringLiteral("other")))
        return true;
    const QJsonObject forms = v.toObject();
    for (auto it = forms.begin(); it != forms.end(); ++it)
        if (!it.value().isString() || it.value().toString().trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

TEST(Localisation, TheFourSetsAgree)
{
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    // Without this an empty English set would leave the loops nothing to compare, and the test
    // would pass.
    ASSERT_FALSE(en.keys().isEmpty());
    const QStringList enKeys = en.keys();
    // English is in the list too: compared with itself it agrees, but its own texts still go
    // through the check for empty ones.
    for (const char* code : {"en", "fr", "es", "ar"}) {
        const AppLocalizations& set = lookupAppLocalizations(QString::fromLatin1(code));
        const QStringList setKeys = set.keys();
        const QSet<QString> keys(setKeys.begin(), setKeys.end());
        const QSet<QString> expected(enKeys.begin(), enKeys.end());
        // The difference is taken both ways, so the failure names the keys themselves instead of
        // only saying that the sets differ.
        EXPECT_EQ(keys - expected, QSet<QString>{}) << code << ": keys not in English";
        EXPECT_EQ(expected - keys, QSet<QString>{}) << code << ": keys missing";
        for (const QString& key : enKeys) {
            const QJsonValue v = set.messages().value(key);
            const QJsonValue ref = en.messages().value(key);
            EXPECT_FALSE(hasEmptyText(v)) << code << " " << key.toStdString() << " is empty";
            // A key must be plain text in all languages or plural in all of them, since the two
            // kinds are read in different ways: text() for the one, a method with a count for the
            // other.
            EXPECT_EQ(v.isString(), ref.isString()) << code << " " << key.toStdString() << " differs in kind";
            EXPECT_EQ(placeholdersOf(v), placeholdersOf(ref)) << code << " " << key.toStdString();
        }
    }
}

// A text named by an id is found only under the id's one camel-case key: an id
// of another form never reaches a key, not even one that exists.
TEST(Localisation, TextsNamedByAnId)
{
    const AppLocalizations& fr = lookupAppLocalizations(u"fr");
    const struct {
        const char16_t* prefix;
        const char16_t* id;
        // Empty when no key belongs to the id, which keeps "no such text" apart from a text that
        // is there but blank.
        std::optional<QString> text;
    } cases[] = {
        {u"recipientRelation", u"brother-in-law", QStringLiteral("Beau-frère")},
        {u"sectionLabel", u"to-be-destroyed", QStringLiteral("À détruire")},
        {u"recipientRelation", u"brother--in-law", std::nullopt},
        {u"recipientRelation", u"-brother", std::nullopt},
        {u"recipientRelation", u"brother-", std::nullopt},
        {u"recipientRelation", u"Brother", std::nullopt},
        {u"recipientRelation", u"brotherinlaw", std::nullopt},
        {u"recipientRelation", u"", std::nullopt},
        {u"sectionQuickPick", u"to-be-destroyed1", std::nullopt}, // not "sectionQuickPickToBeDestroyed1"
    };
    // The refused ids are near misses of "brother-in-law" and "brother". Dropping empty parts
    // would make "brother--in-law" find the brother-in-law text, and "-brother" or "brother-" the
    // brother one; each has to give nothing instead.
    for (const auto& c : cases)
        EXPECT_EQ(idText(fr, c.prefix, c.id), c.text) << QString::fromUtf16(c.id).toStdString();

    const QStringList picks = idTexts(fr, u"sectionQuickPick", u"to-be-destroyed");
    // Fatal on purpose, because front() and back() below may not be called on an empty list. The
    // first and last texts then show that the picks come in order.
    ASSERT_EQ(picks.size(), 5);
    EXPECT_EQ(picks.front(), QStringLiteral("Effacement numérique"));
    EXPECT_EQ(picks.back(), QStringLiteral("Autres méthodes de destruction"));
    // A digit would let "…Identification1" + 1 read the eleventh pick on.
    EXPECT_EQ(idTexts(fr, u"sectionQuickPick", u"personal-identification1"), QStringList{});
    // An id in the right form can still have no picks; the answer is an empty list, not a failure.
    EXPECT_EQ(idTexts(fr, u"sectionQuickPick", u"security-delivery"), QStringList{});
}

TEST(Localisation, ArrowsAndChevronsPointInTheReadingDirection)
{
    const struct {
        const char* locale;
        const char* forwardArrow;
        const char* forwardIcon;
        const char* backIcon;
        const char* forwardChevron;
        const char* backChevron;
    } cases[] = {
        {"en", "→", "arrow_forward", "arrow_back", "chevron_right", "chevron_left"},
        {"fr", "→", "arrow_forward", "arrow_back", "chevron_right", "chevron_left"},
        {"ar", "←", "arrow_back", "arrow_forward", "chevron_left", "chevron_right"},
    };
    // One object goes through all the rows, so the values must follow each change of language and
    // not stay as first worked out.
    L10n l10n(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        l10n.setLocale(QString::fromLatin1(c.locale));
        // The arrow is a character outside Latin-1 and has to be decoded as UTF-8; the icon names
        // are plain ASCII.
        EXPECT_EQ(l10n.forwardArrow(), QString::fromUtf8(c.forwardArrow));
        EXPECT_EQ(l10n.forwardIcon(), QString::fromLatin1(c.forwardIcon));
        EXPECT_EQ(l10n.backIcon(), QString::fromLatin1(c.backIcon));
        EXPECT_EQ(l10n.forwardChevron(), QString::fromLatin1(c.forwardChevron));
        EXPECT_EQ(l10n.backChevron(), QString::fromLatin1(c.backChevron));
    }
}

TEST(Localisation, QmlMessageSetFollowsTheLanguage)
{
    L10n l10n(nullptr);
    // English is the language before anything is set.
    EXPECT_EQ(l10n.locale(), QStringLiteral("en"));
    MessageSet* english = l10n.tr();
    EXPECT_EQ(english->value(QStringLiteral("appTitle")).toString(), QStringLiteral("Testavia"));
    l10n.setLocale(QStringLiteral("ar"));
    EXPECT_TRUE(l10n.rtl());
    // A change of language gives another object rather than new contents in the old one, so code
    // holding the earlier pointer would not see the new texts.
    EXPECT_NE(l10n.tr(), english);
    EXPECT_EQ(l10n.tr()->value(QStringLiteral("appTitle")).toString(), QStringLiteral("تيستاڤيا"));
    EXPECT_EQ(l10n.tr()->findProResults(2), QStringLiteral("محترفان"));
    l10n.setLocale(QStringLiteral("de")); // ignored
    // An unsupported code leaves the current language in place here, whereas
    // lookupAppLocalizations throws for the same code.
    EXPECT_EQ(l10n.locale(), QStringLiteral("ar"));
}

namespace {

// The modules' message files of the source tree: module folder (from src/) →
// language → the file's object.
QMap<QString, QMap<QString, QJsonObject>> moduleMessageFiles()
{
    // Maps keep the modules and languages sorted, so failures come in the same order whatever
    // order the folders are read in.
    QMap<QString, QMap<QString, QJsonObject>> out;
    const QDir src(QStringLiteral(TAV_SOURCE_ROOT "/src"));
    QDirIterator it(src.path(), {QStringLiteral("messages_*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // The name pattern alone is not enough: a messages file counts only when it lies directly
        // in a folder called i18n.
        if (file.dir().dirName() != u"i18n")
            continue;
        QFile f(file.filePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.filePath().toStdString();
        // For src/features/b/i18n/messages_fr.json the relative folder is "features/b/i18n";
        // cutting the five characters of "/i18n" leaves the module "features/b". The i18n folder
        // has to lie inside a module folder, since there must be that many characters to cut.
        const QString module = src.relativeFilePath(file.dir().absolutePath()).chopped(QStringLiteral("/i18n").size());
        // "messages_fr" without its first nine characters gives "fr".
        const QString lang = file.completeBaseName().mid(QStringLiteral("messages_").size());
        // A file that does not parse, or holds something other than an object, is stored as an
        // empty object, so callers meet it as a language whose keys are missing.
        out[module][lang] = QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
}

// The result of one run of the merge script. The output holds standard output and standard error
// together, so tests can search it without knowing where CMake wrote a message.
struct MergeRun {
    int exitCode = -1;
    QString output;
};

// Runs the build's merge over a tree of message files written from `files`
// (path from the tree's root → content) into `out`.
MergeRun runMerge(const QDir& root, const QMap<QString, QByteArray>& files, const QString& languages,
                  const QStringList& extra = {})
{
    // Files are added or overwritten, never removed. A second run on the same root therefore still
    // sees the files of the first, which the tests use to change one file or to add a module that
    // clashes.
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = root.filePath(it.key());
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // The file object ends with each turn of the loop, which closes it and writes its contents
        // out before CMake starts.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go to CMake as a list, without a shell, so paths need no quoting. The
    // definitions, those in `extra` included, have to stand before -P, or the script would not see
    // them as variables.
    process.start(QStringLiteral(TAV_CMAKE_COMMAND),
                  QStringList{QStringLiteral("-DSOURCE_ROOT=") + root.filePath(QStringLiteral("src")),
                   QStringLiteral("-DOUTPUT_DIR=") + root.filePath(QStringLiteral("out")),
                   QStringLiteral("-DLANGUAGES=") + languages}
                      + extra
                      + QStringList{QStringLiteral("-P"), QStringLiteral(TAV_SOURCE_ROOT "/cmake/merge_messages.cmake")});
    // The limit is one minute. The wait also fails if CMake could not be started.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

} // namespace

// Each module's files: one per language of the app, each with the keys of the
// module's English file, and each text the one the app reads.
TEST(Localisation, EveryModuleHoldsItsKeysInEveryLanguage)
{
    const auto modules = moduleMessageFiles();
    // A wrong source folder would yield few modules or none, and the loop below would then pass
    // without checking anything.
    ASSERT_GT(modules.size(), 10);
    qsizetype total = 0;
    for (auto m = modules.begin(); m != modules.end(); ++m) {
        const QJsonObject english = m.value().value(QStringLiteral("en"));
        ASSERT_FALSE(english.isEmpty()) << m.key().toStdString() << " has no English messages";
        // Adds up the keys file by file for the comparison at the end of the test.
        total += english.size();
        for (const SupportedLocale& locale : supportedLocales()) {
            SCOPED_TRACE(m.key().toStdString() + " " + locale.locale.toStdString());
            ASSERT_TRUE(m.value().contains(locale.locale)) << "no messages_" << locale.locale.toStdString() << ".json";
            const QJsonObject own = m.value().value(locale.locale);
            const QStringList ownKeys = own.keys();
            const QStringList englishKeys = english.keys();
            // Sets are compared, so neither a missing nor an additional key gets through.
            EXPECT_EQ(QSet<QString>(ownKeys.begin(), ownKeys.end()), QSet<QString>(englishKeys.begin(), englishKeys.end()));
            const AppLocalizations& set = lookupAppLocalizations(locale.locale);
            // Compares the JSON values themselves, plural forms included, so a merged text that is
            // out of date or altered shows up.
            for (auto it = own.begin(); it != own.end(); ++it)
                EXPECT_EQ(set.messages().value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    // Every text the app has comes from a module.
    EXPECT_EQ(lookupAppLocalizations(u"en").keys().size(), total);
}

// The message set's properties come from the English plain texts; a key QML
// could not read as a property stops the build, and a changed text leaves the
// written file as it was, so that it recompiles nothing.
TEST(Localisation, TheMergeWritesATextPropertyPerEnglishText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    const QString properties = root.filePath(QStringLiteral("include/message_text_properties.inc"));
    const QString keys = root.filePath(QStringLiteral("include/message_text_keys.inc"));
    // These two definitions ask the script for the property files; the other merge test runs
    // without them.
    const QStringList arguments{QStringLiteral("-DTEXT_PROPERTIES_DIR=") + root.filePath(QStringLiteral("include")),
                                QStringLiteral("-DTEXT_PROPERTIES_LANGUAGE=en")};
    // Gives an empty string when the file cannot be opened, so the checks for expected contents
    // fail instead of the reading.
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // runMerge creates the folders of the message files only, so the one for the properties is
    // made here.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("include"))));
    // The tree has one of each kind: two plain English texts, an English plural and a key that
    // exists in French alone.
    MergeRun run = runMerge(root,
                            {{QStringLiteral("src/a/i18n/messages_en.json"),
                              R"({"aKey": "A", "delete": "Delete", "aCount": {"other": "{n}"}})"},
                             {QStringLiteral("src/a/i18n/messages_fr.json"), R"({"aKey": "Á", "frOnly": "F"})"}},
                            QStringLiteral("en,fr"), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString written = read(properties);
    // The getters are numbered because a key may be a word C++ reserves: "delete" can name a
    // property but not a function. The plural aCount gets no property and uses up no number, so
    // "delete" has 1.
    EXPECT_TRUE(written.contains(QStringLiteral("\nQ_PROPERTY(QString aKey READ messageText0 CONSTANT FINAL)\n"
                                                "Q_PROPERTY(QString delete READ messageText1 CONSTANT FINAL)\npublic:\n")));
    EXPECT_FALSE(written.contains(QStringLiteral("aCount")));
    EXPECT_FALSE(written.contains(QStringLiteral("frOnly")));
    // The keys stand in the order of the getters: "aKey" at place 0 goes with messageText0,
    // "delete" at place 1 with messageText1.
    EXPECT_TRUE(read(keys).endsWith(QStringLiteral("\nu\"aKey\",\nu\"delete\",\n")));
    const QDateTime writtenAt = QFileInfo(properties).lastModified();

    // Both texts change and the plural goes, but the plain keys stay the same, and they alone
    // decide what the properties look like.
    run = runMerge(root, {{QStringLiteral("src/a/i18n/messages_en.json"), R"({"aKey": "B", "delete": "Remove"})"}},
                   QStringLiteral("en,fr"), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(read(properties), written);
    // Equal contents would not be enough: writing the same bytes again would still move the time
    // of change, which is what a build tool may go by.
    EXPECT_EQ(QFileInfo(properties).lastModified(), writtenAt);

    // Two reasons for refusing a key. "a-key" and "2fa" are not identifiers, so `tr.a-key` would
    // read as a subtraction; the other two are valid names that would clash with members the
    // message set has.
    const struct {
        const char* key;
        const char* says;
    } refused[] = {
        {"a-key", "is not a name that QML can read as a property"},
        {"2fa", "is not a name that QML can read as a property"},
        {"format", "is a name the message set has already"},
        {"localeName", "is a name the message set has already"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.key);
        // Every turn overwrites the same English file, so one refused key is present at a time and
        // the output can be tied to it.
        run = runMerge(root,
                       {{QStringLiteral("src/a/i18n/messages_en.json"),
                         QByteArray(R"({")") + r.key + R"(": "A", "delete": "Remove"})"}},
                       QStringLiteral("en,fr"), arguments);
        EXPECT_NE(run.exitCode, 0);
        // CMake breaks long messages over several lines, so runs of white space are reduced to
        // single spaces before the sentence is searched. The path in the next check has no spaces
        // at which it could be broken.
        EXPECT_TRUE(run.output.simplified().contains(QLatin1String(r.says))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("src/a/i18n/messages_en.json"))) << run.output.toStdString();
    }
}

// Every plain text reads from QML as a property of the set, in the set's
// language, by name or by a key held in a value.
TEST(Localisation, QmlReadsEveryPlainTextAsAProperty)
{
    L10n l10n(nullptr);
    l10n.setLocale(QStringLiteral("fr"));
    MessageSet* french = l10n.tr();
    const AppLocalizations& messages = lookupAppLocalizations(u"fr");
    const QJsonObject english = lookupAppLocalizations(u"en").messages();
    int properties = 0;
    for (auto it = english.begin(); it != english.end(); ++it) {
        // Plural messages need a count and are reached by methods, so they are not expected among
        // the properties.
        if (!it.value().isString())
            continue;
        ++properties;
        // An unknown property reads as an invalid value whose string is empty, so a key without a
        // property shows as a mismatch.
        EXPECT_EQ(french->property(it.key().toUtf8().constData()).toString(), messages.text(it.key())) << it.key().toStdString();
    }
    // Subtracting the offset leaves out the properties inherited from QObject. The count catches
    // the opposite case from the loop: a property that no English text stands behind.
    EXPECT_EQ(french->metaObject()->propertyCount() - french->metaObject()->propertyOffset(), properties + 1); // + localeName

    QJSEngine engine;
    engine.globalObject().setProperty(QStringLiteral("tr"), engine.newQObject(french));
    // The set belongs to the C++ side, so the engine must not delete it when it collects garbage.
    // The engine is declared after l10n and is destroyed before it, so it does not outlive the
    // object it wraps.
    QJSEngine::setObjectOwnership(french, QJSEngine::CppOwnership);
    EXPECT_EQ(engine.evaluate(QStringLiteral("tr.appTitle")).toString(), messages.text(QStringLiteral("appTitle")));
    EXPECT_EQ(engine.evaluate(QStringLiteral("var key = 'appTitle'; tr[key]")).toString(),
              messages.text(QStringLiteral("appTitle")));
    // A key that does not exist gives undefined, as on an ordinary JavaScript object, and raises
    // no error.
    EXPECT_TRUE(engine.evaluate(QStringLiteral("tr['noSuchKey'] === undefined")).toBool());
}

TEST(Localisation, TheMergeKeepsTextsAsWrittenAndRefusesAKeyOfTwoModules)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    // These are characters CMake gives a meaning: semicolons and square brackets in lists, ${d}
    // and @e@ as variable references, quotes and backslashes as escapes. A step that expanded or
    // split the text would change it. The Arabic digit checks that text beyond ASCII survives.
    const QByteArray tricky = R"({
  "bKey": "a; b [c] ${d} @e@ \"f\" \\ ٣",
  "bPlural": {"one": "{n} x", "other": "{n} xs"}
})";
    // The file in src/c repeats aKey outside an i18n folder. Were it read, the key would be
    // defined twice and the run would stop, so a zero exit code already shows that it is passed
    // over.
    MergeRun run = runMerge(root,
                            {{QStringLiteral("src/a/i18n/messages_en.json"), R"({"aKey": "A"})"},
                             {QStringLiteral("src/a/i18n/messages_fr.json"), R"({"aKey": "Á"})"},
                             {QStringLiteral("src/features/b/i18n/messages_en.json"), tricky},
                             // Read leniently, written strictly.
                             {QStringLiteral("src/features/b/i18n/messages_fr.json"), "{\n  \"bKey\": \"B\",\n}"},
                             {QStringLiteral("src/c/messages_en.json"), R"({"aKey": "not in an i18n folder"})"}},
                            QStringLiteral("en,fr"));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    QFile merged(root.filePath(QStringLiteral("out/messages_en.json")));
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    // Comparing whole objects shows a changed character as well as a lost or added key.
    QJsonObject expected = QJsonDocument::fromJson(tricky).object();
    expected.insert(QStringLiteral("aKey"), QStringLiteral("A"));
    EXPECT_EQ(QJsonDocument::fromJson(merged.readAll()).object(), expected);
    QFile french(root.filePath(QStringLiteral("out/messages_fr.json")));
    ASSERT_TRUE(french.open(QIODevice::ReadOnly));
    // Qt's parser refuses a comma after the last member, so a readable result shows that the comma
    // was not copied. The French file has no bPlural and the merge does not fill it in from
    // English; missing keys are for the module test to find.
    EXPECT_EQ(QJsonDocument::fromJson(french.readAll()).object(),
              QJsonObject({{QStringLiteral("aKey"), QStringLiteral("Á")}, {QStringLiteral("bKey"), QStringLiteral("B")}}));

    // The files of the first run are still there, so aKey now stands both in src/a and in the new
    // module.
    run = runMerge(root, {{QStringLiteral("src/features/d/i18n/messages_en.json"), R"({"zKey": "Z", "aKey": "again"})"}},
                   QStringLiteral("en"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QStringLiteral("The message key \"aKey\" is defined twice: in src/a/i18n/messages_en.json")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("src/features/d/i18n/messages_en.json"))) << run.output.toStdString();

    // Overwrites the clashing file with a list, which is valid JSON but holds no keys by name. The
    // double key is gone with it, so the complaint is about the kind of file.
    run = runMerge(root, {{QStringLiteral("src/features/d/i18n/messages_en.json"), R"(["zKey", "Z"])"}}, QStringLiteral("en"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QStringLiteral("Message file src/features/d/i18n/messages_en.json is not a JSON object")))
        << run.output.toStdString();
}

// The messages a worker reads ahead of use are those tr() gives, in a set
// owned and used on this thread; a read still on its way when the language
// object goes is waited for.
TEST(Localisation, APreparedMessageSetIsTheOneTrGives)
{
    L10n l10n(nullptr);
    l10n.setLocale(QStringLiteral("fr"));
    l10n.prepareMessageSet();
    // Asked again while the first read may still be running.
    l10n.prepareMessageSet(); // once per language
    // Taken without waiting first, so tr() has to give the right set whether the worker has
    // finished or not.
    MessageSet* french = l10n.tr();
    // A QObject belongs to the thread that creates it and cannot have a parent in another one, so
    // the worker may prepare the messages but the set must live here.
    EXPECT_EQ(french->thread(), l10n.thread());
    EXPECT_EQ(french->parent(), &l10n);
    EXPECT_EQ(french->localeName(), QStringLiteral("fr"));
    EXPECT_EQ(french->value(QStringLiteral("appTitle")).toString(),
              lookupAppLocalizations(QStringLiteral("fr")).text(QStringLiteral("appTitle")));
    l10n.prepareMessageSet(); // built already: nothing more
    // The same pointer again: preparing late neither replaces the set nor leaves the one already
    // handed out invalid.
    EXPECT_EQ(l10n.tr(), french);

    // Its set is never asked for, so the object goes at the end of the test with the read possibly
    // unfinished. There is nothing to compare; a destructor that did not wait would show as a
    // crash.
    L10n leaving(nullptr);
    leaving.setLocale(QStringLiteral("ar"));
    leaving.prepareMessageSet();
}

// The review pages' date in local time, in a zone ahead of UTC: the instant
// falls on the next day there.
TEST(Localisation, ReviewDateIsTheLocalMediumDateAndTime)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo"); // UTC+9, no summer time
    // The C library keeps the zone it has worked out, so it must be told to read the variable
    // again, here and after the old value is restored.
    tzset();
    // 22:30 on 5 March plus nine hours is 07:30 on 6 March, so the weekday and the day change too.
    // The 05:15 row becomes 14:15 on the same day and covers the afternoon.
    const QString instant = QStringLiteral("2025-03-05T22:30:00.000Z");
    const struct {
        const char* locale;
        QString iso;
        QString expected;
    } cases[] = {
        {"en", QString(), QString()},
        {"en", QStringLiteral("soon"), QStringLiteral("soon")},
        {"ar", QStringLiteral("2025-13-40"), QStringLiteral("2025-13-40")},
        {"en", instant, QStringLiteral("Thu, Mar 6, 7:30 AM")},
        {"en", QStringLiteral("2025-03-05T05:15:00Z"), QStringLiteral("Wed, Mar 5, 2:15 PM")},
        {"fr", instant, QStringLiteral("jeu. 6 mars, 07:30")},
        {"es", instant, QStringLiteral("jue, 6 mar, 7:30")},
        {"ar", instant, QStringLiteral("الخميس، ٦ مارس, ٧:٣٠ ص")},
    };
    // These checks do not end the test when they fail, so the time zone below is restored in that
    // case too.
    for (const auto& c : cases)
        EXPECT_EQ(formatReviewDate(c.iso, QString::fromLatin1(c.locale)), c.expected) << c.locale << " " << c.iso.toStdString();
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

namespace {

// What keeps a module's French, Spanish and Arabic texts from being left in
// English: each text equal to its English one, form by form for plural
// texts, unless the key is kept (the module's list in
// untranslated_modules.json: key → why it reads the same in every language).
// A kept key needs a reason and must be one of the module's keys.
QStringList untranslatedTexts(const QString& module, const QMap<QString, QJsonObject>& files, const QJsonObject& kept)
{
    // The complaints about kept keys come first, then the texts by language in the order fr, es,
    // ar. Tests compare the whole list, so this order is part of the result.
    QStringList found;
    const QJsonObject english = files.value(QStringLiteral("en"));
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (!it.value().isString() || it.value().toString().trimmed().isEmpty())
            found << module + u' ' + it.key() + QStringLiteral(": kept without a reason");
        // Catches entries that stay in the list after their key was renamed or removed.
        if (!english.contains(it.key()))
            found << module + u' ' + it.key() + QStringLiteral(": kept, but the module has no such key");
    }
    for (const char* lang : {"fr", "es", "ar"}) {
        const QJsonObject own = files.value(QString::fromLatin1(lang));
        for (auto it = english.begin(); it != english.end(); ++it) {
            // A kept key is passed over in all three languages and in all its forms, even when its
            // reason is missing; that has been reported above already.
            if (kept.contains(it.key()))
                continue;
            // A key missing from the translation is undefined and so differs from the English
            // text. It is not reported here but by the test that compares the modules' keys.
            const QJsonValue theirs = own.value(it.key());
            QStringList same;
            if (it.value().isString()) {
                if (theirs == it.value())
                    same << it.value().toString();
            } else {
                const QJsonObject forms = it.value().toObject();
                // Goes through the English forms only. A form that English lacks, such as an
                // Arabic "few", has nothing to be compared with.
                for (auto form = forms.begin(); form != forms.end(); ++form)
                    if (theirs.toObject().value(form.key()) == form.value())
                        same << form.key() + QStringLiteral(": ") + form.value().toString();
            }
            for (const QString& text : same)
                found << module + u' ' + QString::fromLatin1(lang) + u' ' + it.key() + QStringLiteral(" is the English text \"")
                             + text + u'"';
        }
    }
    return found;
}

// Text that does not parse gives an empty object, so a slip in a test's JSON shows as missing
// keys.
QJsonObject jsonObject(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

} // namespace

TEST(Localisation, TheUntranslatedCheckNamesEachTextLeftInEnglish)
{
    const QMap<QString, QJsonObject> files{
        {QStringLiteral("en"), jsonObject(R"({"title": "Profile", "code": "UTC", "count": {"one": "1 item", "other": "{n} items"}})")},
        {QStringLiteral("fr"), jsonObject(R"({"title": "Profile", "code": "UTC", "count": {"one": "1 élément", "other": "{n} éléments"}})")},
        {QStringLiteral("es"), jsonObject(R"({"title": "Perfil", "code": "UTC", "count": {"one": "1 elemento", "other": "{n} elementos"}})")},
        {QStringLiteral("ar"), jsonObject(R"({"title": "الملف", "code": "UTC", "count": {"one": "عنصر واحد", "other": "{n} items"}})")},
    };
    // "UTC" is the same in all languages and stays unreported because it is kept. The French title
    // is reported as a whole, whereas of the Arabic count only the "other" form is left in
    // English, so that form alone is named.
    EXPECT_EQ(untranslatedTexts(QStringLiteral("m"), files, jsonObject(R"({"code": "a time-zone code"})")),
              (QStringList{QStringLiteral("m fr title is the English text \"Profile\""),
                           QStringLiteral("m ar count is the English text \"other: {n} items\"")}));
    // The blank reason for "code" is reported once, but the key still counts as kept, so its
    // English texts add nothing. "gone" has a reason and fails for want of a key.
    EXPECT_EQ(untranslatedTexts(QStringLiteral("m"), files,
                                jsonObject(R"({"code": " ", "title": "a name", "count": "a pattern", "gone": "old"})")),
              (QStringList{QStringLiteral("m code: kept without a reason"),
                           QStringLiteral("m gone: kept, but the module has no such key")}));
}

// The modules of the settings, account and notification pages, checked.
TEST(Localisation, CheckedModulesHaveEveryTextTranslated)
{
    QFile listFile(QStringLiteral(TAV_SOURCE_ROOT "/tests/l10n/untranslated_modules.json"));
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument list = QJsonDocument::fromJson(listFile.readAll(), &error);
    // Stops here if the list does not parse; an empty object in its place would check no module
    // and pass.
    ASSERT_TRUE(list.isObject()) << error.errorString().toStdString();
    const auto modules = moduleMessageFiles();
    QStringList found;
    const QJsonObject checked = list.object();
    for (auto it = checked.begin(); it != checked.end(); ++it) {
        // The names in the list must be written as moduleMessageFiles forms them, the path below
        // src without "/i18n". A module that was moved or renamed is reported instead of quietly
        // dropping out of the check.
        if (!modules.contains(it.key())) {
            found << it.key() + QStringLiteral(": no such module with message files");
            continue;
        }
        // An empty object as the module's value means that it is checked with no exceptions.
        found << untranslatedTexts(it.key(), modules.value(it.key()), it.value().toObject());
    }
    // The findings of all modules are gathered first, so one run lists everything that is left to
    // translate.
    EXPECT_EQ(found, QStringList{}) << found.join(u'\n').toStdString();
}
