/*
 * Turns a JSON file into the seed of a professional service in one pass. The file is read and
 * parsed whole, small lambdas then pull typed members out of each object, and three loops fill the
 * directory, the connections and the reviews in file order before the single KYC status is read.
 * Loose data such as a missing name or date becomes an empty value, while a missing id, an unknown
 * enum name or a member of the wrong container type throws. The first fault ends the read, so a
 * caller gets a complete seed or none.
 */
#pragma once

#include "features/professional/data/professional_records.h"
#include "features/professional/data/professional_service.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>
#include <string>

namespace tav::tools {

// What the professional service holds, read from the JSON object in FILE:
//   "directory":   [{"id", "type" ("lawyer", "notary", "accountant",
//                    "advisor"), "name", "firm", "specialties": [...],
//                    "languages": [...], "rating", "email"}],
//   "connections": [{"id", "professionalId", "status" ("requested",
//                    "accepted", "rejected", "cancelled", "revoked"),
//                    "requestedAt", "changedAt" (ISO times)}],
//   "reviews":     [{"id", "status" ("awaitingReview", "approved",
//                    "rejected"), "deceasedName", "reporterName",
//                    "reporterRelationship", "filedAt", "documents": [...],
//                    "decidedAt", "rejectionReason"}],
//   "kycStatus":   "verified", "pending" or "unverified".
// Every member may be left out; a rating that is not a number stays one that
// is not. Throws std::runtime_error naming the file and the first fault.
inline ProfessionalSeed readProfessionalSeed(const QString& path)
{
    using Json = nlohmann::ordered_json;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, malformed text gives a discarded value instead of a parse error,
    // so the check below can report it with the file's name.
    const Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    const std::string name = path.toStdString();
    if (json.is_discarded() || !json.is_object())
        throw std::runtime_error(name + ": not a JSON object of professionals");

    // A member that is absent or not a string reads as empty, so a numeric id such as 7 counts as
    // lacking.
    const auto text = [](const Json& item, const char* key) {
        const auto it = item.find(key);
        return it != item.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    // Elements that are not strings are skipped without a fault: ["en", 3, "fr"] gives "en" and
    // "fr".
    const auto texts = [](const Json& item, const char* key) {
        QStringList out;
        if (const auto it = item.find(key); it != item.end() && it->is_array())
            for (const Json& element : *it)
                if (element.is_string())
                    out.append(QString::fromStdString(element.get<std::string>()));
        return out;
    };
    // An absent or unparsable time gives an invalid QDateTime rather than a fault.
    const auto time = [&text](const Json& item, const char* key) {
        return QDateTime::fromString(text(item, key), Qt::ISODateWithMs);
    };
    // The value whose name the member holds, or a fault naming it.
    const auto pick = [&](const Json& item, const char* key, const auto& values, const std::string& where) {
        const QString given = text(item, key);
        // Only what follows the first dot of toText is compared, so a text of the form
        // "prefix.notary" matches "notary" in the file.
        for (const auto& value : values)
            if (toText(value).section(QLatin1Char('.'), 1) == given)
                return value;
        // Only an absent member takes the first value, which makes the order of the arrays below
        // matter. A member present with a non-string value also reads as empty, but goes on to the
        // throw.
        if (given.isEmpty() && item.find(key) == item.end())
            return values[0];
        throw std::runtime_error(name + ": " + where + ": unknown " + key + " \"" + given.toStdString() + "\"");
    };
    const auto list = [&](const char* key) -> const Json& {
        // Static because the lambda returns a reference, which must outlive the call when the list
        // is absent.
        static const Json empty = Json::array();
        const auto it = json.find(key);
        if (it == json.end())
            return empty;
        // A list may be left out, but one that is present with another type, null included, is a
        // fault.
        if (!it->is_array())
            throw std::runtime_error(name + ": \"" + key + "\" is not a list");
        return *it;
    };

    const ProfessionalType types[] = {ProfessionalType::lawyer, ProfessionalType::notary, ProfessionalType::accountant,
                                      ProfessionalType::advisor};
    const ConnectionStatus connectionStates[] = {ConnectionStatus::requested, ConnectionStatus::accepted,
                                                 ConnectionStatus::rejected, ConnectionStatus::cancelled,
                                                 ConnectionStatus::revoked};
    const ReviewStatus reviewStates[] = {ReviewStatus::awaitingReview, ReviewStatus::approved, ReviewStatus::rejected};
    const KycStatus kycStates[] = {KycStatus::verified, KycStatus::pending, KycStatus::unverified};

    ProfessionalSeed seed;
    // Counts from 1 in fault messages and restarts for each list, so the second directory item is
    // "professional 2".
    int n = 0;
    for (const Json& item : list("directory")) {
        const std::string where = "professional " + std::to_string(++n);
        if (!item.is_object() || text(item, "id").isEmpty())
            throw std::runtime_error(name + ": " + where + " lacks an \"id\"");
        Professional p;
        p.professionalId = text(item, "id");
        p.type = pick(item, "type", types, where);
        p.name = text(item, "name");
        p.firm = text(item, "firm");
        p.specialties = texts(item, "specialties");
        p.languages = texts(item, "languages");
        // An integer 4 becomes 4.0, while an absent rating or the string "4.5" becomes NaN, which
        // compares unequal even to itself.
        const auto rating = item.find("rating");
        p.rating = rating != item.end() && rating->is_number() ? rating->get<double>()
                                                                : std::numeric_limits<double>::quiet_NaN();
        p.email = text(item, "email");
        seed.directory.append(std::move(p));
    }
    n = 0;
    for (const Json& item : list("connections")) {
        const std::string where = "connection " + std::to_string(++n);
        if (!item.is_object() || text(item, "id").isEmpty())
            throw std::runtime_error(name + ": " + where + " lacks an \"id\"");
        // The values are positional and must follow the field order of the connection record. The
        // professionalId is not checked against the directory.
        seed.connections.append({text(item, "id"), text(item, "professionalId"),
                                 pick(item, "status", connectionStates, where), time(item, "requestedAt"),
                                 time(item, "changedAt")});
    }
    n = 0;
    for (const Json& item : list("reviews")) {
        const std::string where = "review " + std::to_string(++n);
        if (!item.is_object() || text(item, "id").isEmpty())
            throw std::runtime_error(name + ": " + where + " lacks an \"id\"");
        DeathReportReview r;
        r.reviewId = text(item, "id");
        r.status = pick(item, "status", reviewStates, where);
        r.deceasedName = text(item, "deceasedName");
        r.reporterName = text(item, "reporterName");
        r.reporterRelationship = text(item, "reporterRelationship");
        r.filedAt = time(item, "filedAt");
        r.documents = texts(item, "documents");
        // Status, decision time and rejection reason are read independently, so an approved review
        // without a decidedAt is accepted.
        r.decidedAt = time(item, "decidedAt");
        r.rejectionReason = text(item, "rejectionReason");
        seed.reviews.append(std::move(r));
    }
    // The status sits on the top-level object, so "the file" takes the place of an item number in
    // a fault; left out, it is verified.
    seed.kycStatus = pick(json, "kycStatus", kycStates, "the file");
    return seed;
}

} // namespace tav::tools
