// tav_scribe --intent < questions.txt
//   routes each line of standard input (UTF-8) as the assistant's question
//   box does and prints one line per question: the intent, a tab and the
//   question without its surrounding blanks.
// tav_scribe --analyses FILE --now MS [--sections N] [--identity R]
//   reads FILE, a JSON list of entry snapshots ({"schemaSlug", "title",
//   "data": {key: text}}), and prints {"expiries": [{"entryTitle", "date",
//   "daysLeft"}], "contradictions": [{"label", "values", "signature"}],
//   "readiness"}: the renewal dates as of MS (milliseconds since the epoch)
//   in the local time zone, the facts recorded differently, and the
//   readiness of N of the 8 sections holding an entry (0 by default) with an
//   identity completeness of R (0 to 1, 0 by default).
// Bad arguments or a bad file give one line on standard error and exit code 2.
#include "tav_scribe_analyses.h"

#include "features/assistant/intent_router.h"
#include "features/assistant/vault_analyses.h"

#include <QFile>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <optional>

using Json = nlohmann::ordered_json;

namespace {

int refuse(const std::string& message)
{
    std::fprintf(stderr, "tav_scribe: %s\n", message.c_str());
    return 2;
}

int routeLines()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return refuse("cannot read standard input");
    QTextStream lines(&input);
    lines.setEncoding(QStringConverter::Utf8);
    QString line;
    while (lines.readLineInto(&line)) {
        const tav::IntentMatch match = tav::routeIntent(line);
        std::cout << tav::assistantIntentName(match.intent).toStdString() << '\t' << match.question.toStdString()
                  << '\n';
    }
    return 0;
}

// The snapshots of the file, or a message naming the first fault.
std::optional<QList<tav::EntrySnapshot>> readSnapshots(const QString& path, std::string& fault)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = "cannot read " + path.toStdString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_array()) {
        fault = path.toStdString() + ": not a JSON list of snapshots";
        return std::nullopt;
    }
    QList<tav::EntrySnapshot> out;
    for (const Json& item : json) {
        const std::string at = path.toStdString() + ": snapshot " + std::to_string(out.size() + 1);
        const auto text = [&item](const char* key) -> std::optional<QString> {
            const auto it = item.find(key);
            if (it == item.end() || !it->is_string())
                return std::nullopt;
            return QString::fromStdString(it->get<std::string>());
        };
        const auto data = item.is_object() ? item.find("data") : item.end();
        if (!item.is_object() || !text("schemaSlug") || !text("title") || data == item.end() || !data->is_object()) {
            fault = at + " needs the texts \"schemaSlug\" and \"title\" and the object \"data\"";
            return std::nullopt;
        }
        tav::EntrySnapshot snapshot{*text("schemaSlug"), *text("title"), {}};
        for (const auto& [key, value] : data->items()) {
            if (!value.is_string()) {
                fault = at + ": the value of \"" + key + "\" is not a text";
                return std::nullopt;
            }
            snapshot.data.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
        }
        out.append(std::move(snapshot));
    }
    return out;
}

Json analysesJson(const QList<tav::EntrySnapshot>& snapshots, std::int64_t nowMs, int sections, double identity)
{
    Json expiries = Json::array();
    for (const tav::ExpiryAlert& alert : tav::scanExpiries(snapshots, nowMs * 1000))
        expiries.push_back({{"entryTitle", alert.entryTitle.toStdString()},
                            {"date", alert.date.toStdString()},
                            {"daysLeft", alert.daysLeft}});
    Json contradictions = Json::array();
    for (const tav::Contradiction& found : tav::findContradictions(snapshots)) {
        Json values = Json::array();
        for (const QString& value : found.values)
            values.push_back(value.toStdString());
        contradictions.push_back({{"label", found.label.toStdString()},
                                  {"values", std::move(values)},
                                  {"signature", found.signature().toStdString()}});
    }
    Json out = Json::object();
    out["expiries"] = std::move(expiries);
    out["contradictions"] = std::move(contradictions);
    out["readiness"] = tav::computeVaultReadiness(sections, 8, identity).overall;
    return out;
}

} // namespace

int runScribeAnalyses(QStringList args)
{
    bool intent = false;
    std::optional<QString> file;
    std::optional<std::int64_t> nowMs;
    int sections = 0;
    double identity = 0;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QStringLiteral("--intent")) {
            intent = true;
            continue;
        }
        if (arg != QStringLiteral("--analyses") && arg != QStringLiteral("--now") && arg != QStringLiteral("--sections")
            && arg != QStringLiteral("--identity"))
            return refuse("unknown argument \"" + arg.toStdString() + "\" with --intent or --analyses");
        if (args.isEmpty())
            return refuse(arg.toStdString() + " takes a value");
        const QString value = args.takeFirst();
        bool ok = true;
        if (arg == QStringLiteral("--analyses"))
            file = value;
        else if (arg == QStringLiteral("--now"))
            nowMs = value.toLongLong(&ok);
        else if (arg == QStringLiteral("--sections")) {
            sections = value.toInt(&ok);
            ok = ok && sections >= 0 && sections <= 8;
        } else {
            identity = value.toDouble(&ok);
            ok = ok && identity >= 0 && identity <= 1;
        }
        if (!ok)
            return refuse(arg.toStdString() + " does not take \"" + value.toStdString() + "\"");
    }
    if (intent == file.has_value())
        return refuse("give either --intent or --analyses FILE");
    if (intent)
        return routeLines();
    if (!nowMs)
        return refuse("--analyses needs --now MS");
    std::string fault;
    const std::optional<QList<tav::EntrySnapshot>> snapshots = readSnapshots(*file, fault);
    if (!snapshots)
        return refuse(fault);
    std::cout
        << analysesJson(*snapshots, *nowMs, sections, identity).dump(2, ' ', false, Json::error_handler_t::replace)
        << '\n';
    return 0;
}
