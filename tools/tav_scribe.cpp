// Prints what the document assistant reads in a text given on standard input
// (UTF-8), for review:
//
//   tav_scribe [--year N] [--schema SLUG] < document.txt
//
// {"candidates": [{"key", "value", "source", "suspect"}...], "schemaSlug",
//  "reason", "proposals": [{"fieldKey", "fieldLabel", "value", "confidence",
//  "review", "alternates", "sensitive", "source"}...], "safeModeFieldLabels"}:
// the recognisers' candidates in their order, the schema the classifier chose
// with its rule, the field mapper's proposals for that schema (or for SLUG
// when given, which replaces the classifier's choice) in their order, and the
// labels of that schema's safe-mode fields. The passport zone's birth dates
// are read against the year N, by default the current local year. Bad
// arguments give one line on standard error and exit code 2.
//
//   tav_scribe --intent < questions.txt
//   tav_scribe --analyses FILE --now MS [--sections N] [--identity R]
//
// route questions and run the vault analyses (tav_scribe_analyses.cpp).
#include "core/clock.h"
#include "features/assistant/document_scan.h"
#include "features/assistant/field_mapper.h"
#include "features/assistant/field_policy.h"
#include "tav_scribe_analyses.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <optional>

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kUsage = "usage: tav_scribe [--year N] [--schema SLUG] < document.txt";
constexpr const char* kAnalysesUsage = "       tav_scribe --intent < questions.txt\n"
                                       "       tav_scribe --analyses FILE --now MS [--sections N] [--identity R]";

int refuse(const std::string& message)
{
    std::fprintf(stderr, "tav_scribe: %s\n", message.c_str());
    return 2;
}

std::optional<int> yearOf(const QString& text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year < 1 || year > 9999)
        return std::nullopt;
    return year;
}

Json textsJson(const QStringList& texts)
{
    Json out = Json::array();
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

Json proposalsJson(const QList<tav::FieldProposal>& proposals)
{
    Json out = Json::array();
    for (const tav::FieldProposal& p : proposals)
        out.push_back({{"fieldKey", p.fieldKey.toStdString()},
                       {"fieldLabel", p.fieldLabel.toStdString()},
                       {"value", p.value.toStdString()},
                       {"confidence", tav::proposalConfidenceName(p.confidence).toStdString()},
                       {"review", tav::proposalReviewName(p.review).toStdString()},
                       {"alternates", textsJson(p.alternates)},
                       {"sensitive", p.sensitive},
                       {"source", p.sourceText.toStdString()}});
    return out;
}

Json scanJson(const tav::DocumentScan& scan, const QString& schemaSlug)
{
    Json candidates = Json::array();
    for (const tav::RawCandidate& candidate : scan.candidates)
        candidates.push_back({{"key", candidate.key.toStdString()},
                              {"value", candidate.value.toStdString()},
                              {"source", candidate.source.toStdString()},
                              {"suspect", candidate.suspect}});
    Json out = Json::object();
    out["candidates"] = std::move(candidates);
    out["schemaSlug"] = scan.classification.schemaSlug.toStdString();
    out["reason"] = scan.classification.reason.toStdString();
    out["proposals"] = proposalsJson(tav::mapCandidates(scan.candidates, schemaSlug, QString()));
    out["safeModeFieldLabels"] = textsJson(tav::safeModeFieldLabels(schemaSlug));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--intent")) || args.contains(QStringLiteral("--analyses")))
        return runScribeAnalyses(args);
    std::optional<int> year;
    std::optional<QString> schema;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            std::cout << kUsage << '\n' << kAnalysesUsage << '\n';
            return 0;
        }
        if (arg == QStringLiteral("--schema")) {
            if (args.isEmpty() || args.first().isEmpty())
                return refuse("--schema takes a schema slug");
            schema = args.takeFirst();
            continue;
        }
        QString value;
        if (arg == QStringLiteral("--year")) {
            if (args.isEmpty())
                return refuse("--year takes a year");
            value = args.takeFirst();
        } else if (arg.startsWith(QStringLiteral("--year="))) {
            value = arg.mid(7);
        } else {
            return refuse("unknown argument \"" + arg.toStdString() + "\"; " + kUsage);
        }
        year = yearOf(value);
        if (!year)
            return refuse("--year takes a year from 1 to 9999, not \"" + value.toStdString() + "\"");
    }

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return refuse("cannot read standard input");
    const QString text = QString::fromUtf8(input.readAll());
    const tav::DocumentScan scan = tav::scanDocumentText(text, year ? *year : tav::localYear(*tav::systemClock()));
    const QString schemaSlug = schema ? *schema : scan.classification.schemaSlug;
    std::cout << scanJson(scan, schemaSlug).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    return 0;
}
