// The vault history of given entries as the page groups and labels it.
//
//   tav_history --now ISO --locale L [FILE]
//       Reads a JSON list of entries from FILE (else standard input), each
//       {"id", "sectionId", "schemaSlug", "title", "createdAt", "updatedAt"}
//       with local ISO-8601 times (microseconds kept). "now" is the local
//       time the day labels are read against; L is en, fr, es or ar.
//       Prints each day's heading as the page shows it, then one line per
//       event: the kind label, the title and the time as HH:MM, separated by
//       tabs.
//
// Bad input (a missing option, an unknown language, malformed JSON, an entry
// without its fields or with a time that does not read) gets one line naming
// it on standard error and exit code 2.

#include "features/history/activity_history_model.h"
#include "features/history/data/activity_timeline.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <stdexcept>

using namespace tav;

namespace {

struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QList<VaultEntry> readEntries(const QByteArray& bytes)
{
    const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_array())
        throw BadInput("the input is not a JSON list of entries");
    QList<VaultEntry> entries;
    for (const auto& item : json) {
        const std::string at = "entry " + std::to_string(entries.size() + 1);
        if (!item.is_object())
            throw BadInput(at + " is not an object");
        const auto text = [&](const char* key) {
            const auto it = item.find(key);
            if (it == item.end() || !it->is_string())
                throw BadInput(at + " lacks the text \"" + key + "\"");
            return QString::fromStdString(it->get<std::string>());
        };
        const auto time = [&](const char* key) {
            const std::optional<LocalDateTime> parsed = LocalDateTime::parseIso(text(key));
            if (!parsed)
                throw BadInput(at + ": \"" + key + "\" is no ISO-8601 time");
            return *parsed;
        };
        VaultEntry entry;
        entry.id = text("id");
        entry.sectionId = text("sectionId");
        entry.schemaSlug = text("schemaSlug");
        entry.title = text("title");
        entry.createdAt = time("createdAt");
        entry.updatedAt = time("updatedAt");
        entries.append(std::move(entry));
    }
    return entries;
}

int run(const QStringList& args)
{
    QString now;
    QString locale;
    QString path;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--now" && i + 1 < args.size())
            now = args.at(++i);
        else if (args.at(i) == u"--locale" && i + 1 < args.size())
            locale = args.at(++i);
        else if (path.isEmpty() && !args.at(i).startsWith(u"--"))
            path = args.at(i);
        else
            throw BadInput("unknown argument " + args.at(i).toStdString());
    }
    if (now.isEmpty() || locale.isEmpty())
        throw BadInput("usage: tav_history --now ISO --locale L [FILE]");
    if (!findLocale(locale))
        throw BadInput("unknown language " + locale.toStdString());
    const std::optional<LocalDateTime> today = LocalDateTime::parseIso(now);
    if (!today)
        throw BadInput("--now is no ISO-8601 time");

    QByteArray bytes;
    if (path.isEmpty() || path == u"-") {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw BadInput("cannot read standard input");
        bytes = in.readAll();
    } else {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw BadInput("cannot read " + path.toStdString());
        bytes = in.readAll();
    }

    const AppLocalizations& messages = lookupAppLocalizations(locale);
    const QLocale textLocale(locale);
    QTextStream out(stdout);
    for (const ActivityDay& day : groupActivityByDay(deriveActivityEvents(readEntries(bytes)))) {
        out << textLocale.toUpper(activityDayLabel(messages, locale, day.day, today->date())) << '\n';
        for (const ActivityEvent& event : day.events) {
            const QString kind = messages.text(event.kind == ActivityEventKind::created ? QStringLiteral("historyCreated")
                                                                                        : QStringLiteral("historyUpdated"));
            const QTime time = QTime(event.time.hour(), event.time.minute());
            out << kind << '\t' << event.entry->title << '\t' << time.toString(QStringLiteral("HH:mm")) << '\n';
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments().mid(1));
    } catch (const std::exception& e) {
        std::cerr << "tav_history: " << e.what() << '\n';
        return 2;
    }
}
