#pragma once

#include "core/named_exception.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

namespace tav {

// What the concierge keeps on the device: the sessions the owner booked and
// their one application to become a concierge, as one JSON document under one
// preference key. Every record is a plain value.

inline const QString conciergeSurfaceKey = QStringLiteral("testavia.concierge-surface");
inline constexpr int conciergeSurfaceVersion = 1;

// The stored document does not have the form it must have. The message names
// where, never what the document holds.
using ConciergeFormatException = NamedException<"ConciergeFormatException">;

// One booked session. Members in the document's order, with the defaults an
// absent (or null) member reads as.
struct ConciergeBooking {
    QString id;
    QString conciergeSlug;
    QString conciergeName;
    QString tierId = QStringLiteral("setup");
    QString scheduledAt;
    std::int64_t durationMin = 90;
    QString format = QStringLiteral("video");
    QString focusAreas;
    QString specialRequests;
    QString language = QStringLiteral("en");
    std::int64_t priceUsd = 0;
    QString status = QStringLiteral("scheduled");
    std::optional<QString> summaryNotes;
    std::optional<std::int64_t> customerRating;
    QString createdAt;

    bool operator==(const ConciergeBooking&) const = default;
};

struct ConciergeReference {
    QString name;
    QString relationship;
    QString contact;

    bool operator==(const ConciergeReference&) const = default;
};

// The owner's application to become a concierge.
struct ConciergeApplication {
    QString id;
    QString status = QStringLiteral("draft");
    std::optional<QString> submittedAt;
    std::optional<std::int64_t> yearsExperience;
    QString currentTitle;
    QString currentFirm;
    QString linkedinUrl;
    QString whyJoin;
    QStringList specialties;
    QStringList languages;
    QStringList certifications;
    QString barAdmissions;
    QString notarialLicenses;
    bool willingToTravel = false;
    QStringList travelRegions;
    std::optional<std::int64_t> hoursPerWeek;
    QString timezone;
    QStringList tiers;
    bool comfortInPerson = false;
    QList<ConciergeReference> references;
    bool agreeBackgroundCheck = false;
    bool agreeEthics = false;
    bool agreeRevenueShare = false;
    bool agreeMarketing = false;
    std::optional<QString> reviewerFeedback;
    std::optional<QString> canReapplyAt;

    bool operator==(const ConciergeApplication&) const = default;
};

// The application a new one starts from: a draft without an id, every text
// and list empty but for two blank references, every flag off, no numbers.
ConciergeApplication blankConciergeApplication();

// The concierge's whole state; the empty state has no bookings and no
// application.
struct ConciergeSurfaceState {
    QList<ConciergeBooking> bookings; // newest first
    std::optional<ConciergeApplication> application;

    // A value given replaces its field; the application can be replaced but
    // never cleared.
    ConciergeSurfaceState copyWith(std::optional<QList<ConciergeBooking>> newBookings,
                                   std::optional<ConciergeApplication> newApplication = std::nullopt) const;

    bool operator==(const ConciergeSurfaceState&) const = default;
};

// The document: {"state": {"bookings": [...], "application": {...} or null},
// "version": 1}, members in the records' order, none written as null, compact.
std::string conciergeDocument(const ConciergeSurfaceState& state);

// Reads a stored document, all or nothing: throws ConciergeFormatException
// for text that is not JSON, a member of the wrong type or a booking without a
// text id. Integers are any JSON number with the fraction dropped; each
// element of a list of text takes its text form (5 reads "5", null "null").
ConciergeSurfaceState readConciergeDocument(const QString& text);

} // namespace tav
