// Drives the walkthrough's store for review.
//
//   tav_walkthrough store [--now MS] [--seed N] [--doc FILE]
//     --now   fixes the clock at MS milliseconds since the epoch
//     --seed  seeds the walkthrough's random source (event ids and hashes)
//     --doc   the stored text at start (none without it)
//
// Each line of standard input is one operation, its arguments separated by
// blanks:
//   reset | setStage N | nextStage | prevStage | setRole NAME | setSpeed TEXT
//   setActiveParticipant N | setActiveBeneficiary N
//   submitReport | vote ID VALUE | holderCancel | authorize
//   appendAudit KEY [meta=TEXT] [hash=TEXT]
//   load JSON      stores the rest of the line as the stored text and reads it
//                  again, as at start
// After each line, the record's stored document on one line (after a load,
// the document the next write would store). An unknown operation or a
// malformed argument ends the run with one line on standard error naming the
// line and what is wrong, and exit code 2, after what the lines before printed.
// The preference file is a temporary one.
#include "app/app_scope.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "platform/preference_store.h"
#include "support/manual_clock.h"
#include "support/sync_wait.h"
#include "support/tool_scope.h"
#include "surface/demo_surface_controller.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <iostream>
#include <string>

namespace {

struct BadLine {
    std::string message;
};

int refuse(const std::string& message)
{
    std::cerr << "tav_walkthrough: " << message << '\n';
    return 2;
}

qint64 integer(const QString& text, const char* what)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw BadLine{std::string(what) + " must be an integer, not \"" + text.toStdString() + "\""};
    return value;
}

void arguments(const QStringList& words, qsizetype count)
{
    if (words.size() - 1 != count)
        throw BadLine{words.first().toStdString() + " takes " + std::to_string(count) + " argument"
                      + (count == 1 ? "" : "s")};
}

// Applies one line to the controller.
void apply(const QString& line, tav::DemoDeathController& controller, tav::PreferenceStore& store)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    const QString& op = words.first();
    if (op == QLatin1String("load")) {
        const QString json = line.trimmed().mid(4).trimmed();
        if (json.isEmpty())
            throw BadLine{"load takes the stored text"};
        tav::syncWait(store.setString(tav::demoDeathStateKey, json));
        controller.reload();
    } else if (op == QLatin1String("reset") || op == QLatin1String("nextStage") || op == QLatin1String("prevStage")
               || op == QLatin1String("submitReport") || op == QLatin1String("holderCancel")
               || op == QLatin1String("authorize")) {
        arguments(words, 0);
        if (op == QLatin1String("reset"))
            controller.reset();
        else if (op == QLatin1String("nextStage"))
            controller.nextStage();
        else if (op == QLatin1String("prevStage"))
            controller.prevStage();
        else if (op == QLatin1String("submitReport"))
            controller.submitReport();
        else if (op == QLatin1String("holderCancel"))
            controller.holderCancel();
        else
            controller.authorize();
    } else if (op == QLatin1String("setStage")) {
        arguments(words, 1);
        controller.setStage(integer(words[1], "the stage"));
    } else if (op == QLatin1String("setActiveParticipant")) {
        arguments(words, 1);
        controller.setActiveParticipant(integer(words[1], "the index"));
    } else if (op == QLatin1String("setActiveBeneficiary")) {
        arguments(words, 1);
        controller.setActiveBeneficiary(integer(words[1], "the index"));
    } else if (op == QLatin1String("setRole")) {
        arguments(words, 1);
        if (!controller.setRoleNamed(words[1]))
            throw BadLine{"no role is named \"" + words[1].toStdString()
                          + "\" (vaultHolder, reporter, participants, lawyer, beneficiaries)"};
    } else if (op == QLatin1String("setSpeed")) {
        arguments(words, 1);
        controller.setSpeed(words[1]);
    } else if (op == QLatin1String("vote")) {
        arguments(words, 2);
        controller.vote(words[1], words[2]);
    } else if (op == QLatin1String("appendAudit")) {
        if (words.size() < 2 || words.size() > 4)
            throw BadLine{"appendAudit takes a key, then meta=TEXT and hash=TEXT if any"};
        std::optional<QString> meta;
        std::optional<QString> hash;
        for (qsizetype i = 2; i < words.size(); ++i) {
            const bool isMeta = words[i].startsWith(QLatin1String("meta="));
            if (!isMeta && !words[i].startsWith(QLatin1String("hash=")))
                throw BadLine{"appendAudit: \"" + words[i].toStdString() + "\" is neither meta=TEXT nor hash=TEXT"};
            std::optional<QString>& named = isMeta ? meta : hash;
            if (named)
                throw BadLine{"appendAudit: " + words[i].left(4).toStdString() + "= is given twice"};
            named = words[i].mid(5);
        }
        controller.appendAudit(words[1], meta, hash);
    } else {
        throw BadLine{"unknown operation \"" + op.toStdString() + "\""};
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    const QCommandLineOption docOption(QStringLiteral("doc"), QStringLiteral("The stored text at start."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption nowOption(QStringLiteral("now"), QStringLiteral("Fixes the clock (ms since the epoch)."),
                                       QStringLiteral("MS"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seeds the random source."),
                                        QStringLiteral("N"));
    cli.addOptions({docOption, nowOption, seedOption});
    cli.addPositionalArgument(QStringLiteral("store"), QStringLiteral("Runs the store's operations."));
    cli.addHelpOption();
    cli.process(app);
    if (cli.positionalArguments() != QStringList{QStringLiteral("store")})
        return refuse("the one command is \"store\"");

    QHash<QString, tav::PreferenceStore::Value> values;
    if (cli.isSet(docOption)) {
        QFile file(cli.value(docOption));
        if (!file.open(QIODevice::ReadOnly))
            return refuse("cannot read " + cli.value(docOption).toStdString());
        values.insert(tav::demoDeathStateKey, QString::fromUtf8(file.readAll()));
    }
    tav::AppScopeOptions options;
    if (const auto error = tav::takeNowOption(cli, nowOption, options))
        return refuse(*error);
    tav::ToolScope tool(values, options);
    if (!tool.scope)
        return refuse("cannot make a temporary folder");
    tav::AppScope& scope = *tool.scope;
    tav::DeathSequenceScope& walkthrough = scope.feature<tav::DeathSequenceScope>();
    if (const auto error = tav::takeSeedOption(cli, seedOption, walkthrough.idSource()))
        return refuse(*error);
    tav::DemoDeathController& controller = walkthrough.demoDeath();
    tav::PreferenceStore& store = scope.registry().get<tav::PreferenceStore>();

    std::string text;
    int number = 0;
    while (std::getline(std::cin, text)) {
        ++number;
        const QString line = QString::fromStdString(text);
        if (line.trimmed().isEmpty())
            continue;
        try {
            apply(line, controller, store);
        } catch (const BadLine& bad) {
            std::cout.flush();
            tav::syncWait(store.flush());
            return refuse("line " + std::to_string(number) + ": " + bad.message);
        }
        std::cout << tav::demoDeathDocument(controller.state()) << '\n';
        std::cout.flush();
    }
    tav::syncWait(store.flush());
    return 0;
}
