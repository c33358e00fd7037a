// Prints the security course's texts and runs its progress for review.
//
//   tav_security texts --lang CODE [--slug SLUG]
//     the eleven texts of one chapter (impossibles one per line), or of all
//     twelve in course order, then the three acts' labels and opener tags
//   tav_security progress --prefs FILE [--complete SLUG]...
//     reads the progress from a preference file as the application does,
//     records each --complete in order as the application would (writing the
//     file), and prints the completed slugs as the stored JSON array
//
// A language that is not supported, a slug that is not a chapter's or a
// missing argument: one line on standard error, exit code 2. A --complete
// that changes nothing (a slug already completed or not of the course) is
// said on standard error and writes nothing.
#include "app/app_scope.h"
#include "features/security_education/data/sec_section_text.h"
#include "features/security_education/data/sec_sections.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/security_education_scope.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "support/sync_wait.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

int refuse(const std::string& message)
{
    std::cerr << "tav_security: " << message << '\n';
    return 2;
}

void line(const QString& label, const QString& text)
{
    std::cout << label.toStdString() << ": " << text.toStdString() << '\n';
}

void printChapter(const tav::AppLocalizations& messages, const tav::SecSection& section)
{
    const tav::SecSectionText text(messages, section);
    std::cout << "== " << tav::secPad2(section.number).toStdString() << ' ' << section.slug.toStdString() << '\n';
    line(QStringLiteral("title"), text.title());
    line(QStringLiteral("accent"), text.accent());
    line(QStringLiteral("summary"), text.summary());
    line(QStringLiteral("deeper"), text.deeper());
    line(QStringLiteral("nav"), text.nav());
    line(QStringLiteral("coach"), text.coach());
    line(QStringLiteral("runs"), text.runs());
    line(QStringLiteral("threatToggle"), text.threatToggle());
    line(QStringLiteral("threatBody"), text.threatBody());
    line(QStringLiteral("aphorism"), text.aphorism());
    std::cout << "impossibles:\n";
    for (const QString& impossible : text.impossibles())
        std::cout << "  " << impossible.toStdString() << '\n';
}

int texts(const QString& language, const QString& slug, bool oneChapter)
{
    const tav::AppLocalizations* messages = nullptr;
    try {
        messages = &tav::lookupAppLocalizations(language);
    } catch (const std::invalid_argument&) {
        return refuse("the language \"" + language.toStdString() + "\" is not supported (en, fr, es, ar)");
    }
    if (oneChapter) {
        const std::optional<tav::SecSection> section = tav::secSectionForSlug(slug);
        if (!section)
            return refuse("no chapter has the slug \"" + slug.toStdString() + "\"");
        printChapter(*messages, *section);
    } else {
        for (const tav::SecSection& section : tav::secSections())
            printChapter(*messages, section);
    }
    std::cout << "== acts\n";
    for (const tav::SecAct act : {tav::SecAct::one, tav::SecAct::two, tav::SecAct::three}) {
        line(QStringLiteral("actLabel"), tav::secActLabel(*messages, act));
        line(QStringLiteral("actOpenerTag"), tav::secActOpenerTag(*messages, act));
    }
    return 0;
}

int progress(const QString& prefsPath, const QStringList& completions)
{
    std::unique_ptr<tav::PreferenceStore> store;
    try {
        store = tav::syncWait(tav::PreferenceStore::open(prefsPath));
    } catch (const std::exception& error) {
        return refuse("cannot open " + prefsPath.toStdString() + ": " + error.what());
    }
    tav::AppScope scope(std::move(store));
    tav::SecurityProgress& progress = scope.feature<tav::SecurityEducationScope>().progress();
    for (const QString& slug : completions) {
        const QStringList before = progress.completed();
        progress.markComplete(slug);
        if (progress.completed() == before)
            std::cerr << "tav_security: --complete \"" << slug.toStdString()
                      << "\" ignored (already completed or not a chapter's slug)\n";
    }
    tav::syncWait(scope.registry().get<tav::PreferenceStore>().flush());
    std::cout << QJsonDocument(QJsonArray::fromStringList(progress.completed()))
                     .toJson(QJsonDocument::Compact)
                     .toStdString()
              << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    const QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("The language of the texts."),
                                        QStringLiteral("CODE"));
    const QCommandLineOption slugOption(QStringLiteral("slug"), QStringLiteral("One chapter's slug."),
                                        QStringLiteral("SLUG"));
    const QCommandLineOption prefsOption(QStringLiteral("prefs"), QStringLiteral("The preference file."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption completeOption(QStringLiteral("complete"), QStringLiteral("Records a chapter."),
                                            QStringLiteral("SLUG"));
    cli.addOptions({langOption, slugOption, prefsOption, completeOption});
    cli.addPositionalArgument(QStringLiteral("command"), QStringLiteral("texts or progress"));
    cli.addHelpOption();
    cli.process(app);
    const QStringList positional = cli.positionalArguments();
    if (positional == QStringList{QStringLiteral("texts")}) {
        if (!cli.isSet(langOption))
            return refuse("texts takes --lang CODE");
        return texts(cli.value(langOption), cli.value(slugOption), cli.isSet(slugOption));
    }
    if (positional == QStringList{QStringLiteral("progress")}) {
        if (!cli.isSet(prefsOption))
            return refuse("progress takes --prefs FILE");
        return progress(cli.value(prefsOption), cli.values(completeOption));
    }
    return refuse("the commands are \"texts\" and \"progress\"");
}
