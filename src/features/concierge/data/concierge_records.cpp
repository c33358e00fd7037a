/*
 * Converts the concierge state to its stored JSON text and back. For writing, conciergeDocument
 * collects what bookingJson and applicationJson build through the encode overloads. For reading,
 * readConciergeDocument parses the text and hands each object to readBooking or readApplication,
 * which pull the members through a Reader. The first bad member throws through fail, so a caller
 * gets a whole state or an exception. The two directions share no table of member names, so a name
 * must be spelled alike in both.
 */
#include "features/concierge/data/concierge_records.h"

#include "surface/demo_surface.h"

#include <cmath>
#include <limits>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// Being noreturn, this lets the callers use a value right after its check without an else branch.
// They pass a path and a fixed phrase, which keeps stored values out of the message.
[[noreturn]] void fail(const std::string& where, const char* what)
{
    throw ConciergeFormatException(QString::fromStdString(where) + QStringLiteral(": ") + QLatin1String(what));
}

// The member, or null when it is absent or null.
const Json* memberOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A reader over one JSON object, naming the record for a failure.
class Reader {
public:
    Reader(const Json& object, std::string where) : m_object(object), m_where(std::move(where)) {}

    // Writes out only when a text is present, so the record's own initializer serves as the
    // default. An empty text is present: a tierId of "" reads as "", not "setup".
    void text(const char* key, QString& out) const
    {
        if (const Json* value = checkedText(key))
            out = QString::fromStdString(value->get_ref<const std::string&>());
    }
    void text(const char* key, std::optional<QString>& out) const
    {
        if (const Json* value = checkedText(key))
            out = QString::fromStdString(value->get_ref<const std::string&>());
    }
    void flag(const char* key, bool& out) const
    {
        if (const Json* value = memberOf(m_object, key)) {
            if (!value->is_boolean())
                fail(at(key), "not a boolean");
            out = value->get<bool>();
        }
    }
    void integer(const char* key, std::int64_t& out) const
    {
        if (const Json* value = memberOf(m_object, key))
            out = integerOf(*value, key);
    }
    // An absent or null number leaves the optional without a value, so a stored 0 stays distinct
    // from no number.
    void integer(const char* key, std::optional<std::int64_t>& out) const
    {
        if (const Json* value = memberOf(m_object, key))
            out = integerOf(*value, key);
    }
    void texts(const char* key, QStringList& out) const
    {
        const Json* value = memberOf(m_object, key);
        if (!value)
            return;
        if (!value->is_array())
            fail(at(key), "not an array");
        // Clears only after the type check, so the list read replaces what out held instead of
        // being added to it.
        out.clear();
        for (const Json& element : *value)
            out.append(demoTextForm(element));
    }
    // Hands back the array itself, or null when there is none, because the elements are objects
    // that the caller must read with a path of their own.
    const Json* array(const char* key) const
    {
        const Json* value = memberOf(m_object, key);
        if (value && !value->is_array())
            fail(at(key), "not an array");
        return value;
    }
    std::string at(const char* key) const { return m_where + "." + key; }

private:
    // The type check behind both text overloads; null means there is nothing to assign.
    const Json* checkedText(const char* key) const
    {
        const Json* value = memberOf(m_object, key);
        if (value && !value->is_string())
            fail(at(key), "not text");
        return value;
    }
    // Any number's integer part, toward zero, held within the 64-bit range.
    std::int64_t integerOf(const Json& value, const char* key) const
    {
        // Unsigned values must be tested first, since is_number_integer is true for them as well
        // and the plain conversion would wrap large ones to negative. 9223372036854775808 reads as
        // 9223372036854775807.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                               : std::int64_t(u);
        }
        if (value.is_number_integer())
            return value.get<std::int64_t>();
        if (!value.is_number_float())
            fail(at(key), "not a number");
        // Drops the fraction before the range checks: 45.9 becomes 45 and -2.7 becomes -2.
        const double d = std::trunc(value.get<double>());
        // NaN compares false with both bounds below and would reach the cast, which is undefined
        // for it.
        if (std::isnan(d))
            return 0;
        // The bound is 2^63 with >=, because the largest 64-bit integer has no exact double.
        // Casting a double outside the range would be undefined, so such values stop at the
        // limits.
        if (d >= 9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::max();
        if (d <= -9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::min();
        return std::int64_t(d);
    }

    // Borrowed, not copied: the parsed document must outlive the Reader. Here each Reader is a
    // local of a function that readConciergeDocument calls while it holds the document.
    const Json& m_object;
    std::string m_where;
};

// Returns its argument so that the check can sit inside a Reader's construction. Without it, a
// number or text in place of a record would find no members and read as a record full of defaults.
const Json& objectAt(const Json& value, const std::string& where)
{
    if (!value.is_object())
        fail(where, "not an object");
    return value;
}

// The id is checked by hand because Reader would let an absent or null one pass as empty. A null
// id therefore fails as "not text", while an empty text is accepted. The other members fall back
// to the defaults of ConciergeBooking.
ConciergeBooking readBooking(const Json& value, const std::string& where)
{
    const Reader r(objectAt(value, where), where);
    const auto id = value.find("id");
    if (id == value.end())
        fail(r.at("id"), "missing");
    if (!id->is_string())
        fail(r.at("id"), "not text");
    ConciergeBooking b;
    r.text("id", b.id);
    r.text("conciergeSlug", b.conciergeSlug);
    r.text("conciergeName", b.conciergeName);
    r.text("tierId", b.tierId);
    r.text("scheduledAt", b.scheduledAt);
    r.integer("durationMin", b.durationMin);
    r.text("format", b.format);
    r.text("focusAreas", b.focusAreas);
    r.text("specialRequests", b.specialRequests);
    r.text("language", b.language);
    r.integer("priceUsd", b.priceUsd);
    r.text("status", b.status);
    r.text("summaryNotes", b.summaryNotes);
    r.integer("customerRating", b.customerRating);
    r.text("createdAt", b.createdAt);
    return b;
}

ConciergeReference readReference(const Json& value, const std::string& where)
{
    const Reader r(objectAt(value, where), where);
    ConciergeReference ref;
    r.text("name", ref.name);
    r.text("relationship", ref.relationship);
    r.text("contact", ref.contact);
    return ref;
}

// Unlike a booking, an application may lack its id, which then stays empty; a blank draft has none
// either.
ConciergeApplication readApplication(const Json& value)
{
    const std::string where = "state.application";
    const Reader r(objectAt(value, where), where);
    ConciergeApplication a;
    r.text("id", a.id);
    r.text("status", a.status);
    r.text("submittedAt", a.submittedAt);
    r.integer("yearsExperience", a.yearsExperience);
    r.text("currentTitle", a.currentTitle);
    r.text("currentFirm", a.currentFirm);
    r.text("linkedinUrl", a.linkedinUrl);
    r.text("whyJoin", a.whyJoin);
    r.texts("specialties", a.specialties);
    r.texts("languages", a.languages);
    r.texts("certifications", a.certifications);
    r.text("barAdmissions", a.barAdmissions);
    r.text("notarialLicenses", a.notarialLicenses);
    r.flag("willingToTravel", a.willingToTravel);
    r.texts("travelRegions", a.travelRegions);
    r.integer("hoursPerWeek", a.hoursPerWeek);
    r.text("timezone", a.timezone);
    r.texts("tiers", a.tiers);
    r.flag("comfortInPerson", a.comfortInPerson);
    // The index goes into the path, so a bad contact in the second reference is reported at
    // state.application.references[1].contact. Without a stored list the references stay empty;
    // the two blank ones come only from blankConciergeApplication.
    if (const Json* refs = r.array("references"))
        for (std::size_t i = 0; i < refs->size(); ++i)
            a.references.append(readReference((*refs)[i], r.at("references") + "[" + std::to_string(i) + "]"));
    r.flag("agreeBackgroundCheck", a.agreeBackgroundCheck);
    r.flag("agreeEthics", a.agreeEthics);
    r.flag("agreeRevenueShare", a.agreeRevenueShare);
    r.flag("agreeMarketing", a.agreeMarketing);
    r.text("reviewerFeedback", a.reviewerFeedback);
    r.text("canReapplyAt", a.canReapplyAt);
    return a;
}

Json encode(const QString& value) { return value.toStdString(); }
// Writes a missing value as null and an empty text as "", so the two remain distinct when read
// back.
Json encode(const std::optional<QString>& value) { return value ? encode(*value) : Json(nullptr); }
Json encode(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }
Json encode(const QStringList& values)
{
    Json out = Json::array();
    for (const QString& value : values)
        out.push_back(value.toStdString());
    return out;
}

// The ordered JSON type keeps insertion order, so the order of these assignments is the order of
// the members in the stored text.
Json bookingJson(const ConciergeBooking& b)
{
    Json o = Json::object();
    o["id"] = encode(b.id);
    o["conciergeSlug"] = encode(b.conciergeSlug);
    o["conciergeName"] = encode(b.conciergeName);
    o["tierId"] = encode(b.tierId);
    o["scheduledAt"] = encode(b.scheduledAt);
    o["durationMin"] = b.durationMin;
    o["format"] = encode(b.format);
    o["focusAreas"] = encode(b.focusAreas);
    o["specialRequests"] = encode(b.specialRequests);
    o["language"] = encode(b.language);
    o["priceUsd"] = b.priceUsd;
    o["status"] = encode(b.status);
    o["summaryNotes"] = encode(b.summaryNotes);
    o["customerRating"] = encode(b.customerRating);
    o["createdAt"] = encode(b.createdAt);
    return o;
}

Json applicationJson(const ConciergeApplication& a)
{
    Json o = Json::object();
    o["id"] = encode(a.id);
    o["status"] = encode(a.status);
    o["submittedAt"] = encode(a.submittedAt);
    o["yearsExperience"] = encode(a.yearsExperience);
    o["currentTitle"] = encode(a.currentTitle);
    o["currentFirm"] = encode(a.currentFirm);
    o["linkedinUrl"] = encode(a.linkedinUrl);
    o["whyJoin"] = encode(a.whyJoin);
    o["specialties"] = encode(a.specialties);
    o["languages"] = encode(a.languages);
    o["certifications"] = encode(a.certifications);
    o["barAdmissions"] = encode(a.barAdmissions);
    o["notarialLicenses"] = encode(a.notarialLicenses);
    o["willingToTravel"] = a.willingToTravel;
    o["travelRegions"] = encode(a.travelRegions);
    o["hoursPerWeek"] = encode(a.hoursPerWeek);
    o["timezone"] = encode(a.timezone);
    o["tiers"] = encode(a.tiers);
    o["comfortInPerson"] = a.comfortInPerson;
    // Starts as an array so that an application without references stores [] rather than null.
    Json refs = Json::array();
    for (const ConciergeReference& ref : a.references) {
        Json r = Json::object();
        r["name"] = encode(ref.name);
        r["relationship"] = encode(ref.relationship);
        r["contact"] = encode(ref.contact);
        refs.push_back(std::move(r));
    }
    o["references"] = std::move(refs);
    o["agreeBackgroundCheck"] = a.agreeBackgroundCheck;
    o["agreeEthics"] = a.agreeEthics;
    o["agreeRevenueShare"] = a.agreeRevenueShare;
    o["agreeMarketing"] = a.agreeMarketing;
    o["reviewerFeedback"] = encode(a.reviewerFeedback);
    o["canReapplyAt"] = encode(a.canReapplyAt);
    return o;
}

} // namespace

// The blank references are added here and not as a default of the struct, so readApplication does
// not start from them.
ConciergeApplication blankConciergeApplication()
{
    ConciergeApplication blank;
    blank.references = {ConciergeReference{}, ConciergeReference{}};
    return blank;
}

// Works on a copy and leaves this state as it was. No value means keep, so an empty list is the
// way to clear the bookings, and passing none for them replaces the application alone.
ConciergeSurfaceState ConciergeSurfaceState::copyWith(std::optional<QList<ConciergeBooking>> newBookings,
                                                      std::optional<ConciergeApplication> newApplication) const
{
    ConciergeSurfaceState next = *this;
    if (newBookings)
        next.bookings = std::move(*newBookings);
    if (newApplication)
        next.application = std::move(*newApplication);
    return next;
}

std::string conciergeDocument(const ConciergeSurfaceState& state)
{
    Json bookings = Json::array();
    for (const ConciergeBooking& booking : state.bookings)
        bookings.push_back(bookingJson(booking));
    Json inner = Json::object();
    inner["bookings"] = std::move(bookings);
    inner["application"] = state.application ? applicationJson(*state.application) : Json(nullptr);
    Json document = Json::object();
    document["state"] = std::move(inner);
    document["version"] = conciergeSurfaceVersion;
    return document.dump();
}

// An object without a state, or with a null one, reads as the empty state, so {} is accepted while
// [] and an empty text fail. The application is read before the bookings, so its error is the one
// reported when both are bad. Texts and numbers are copied out, and the result does not depend on
// the parsed document.
ConciergeSurfaceState readConciergeDocument(const QString& text)
{
    const Json document = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    // nlohmann's own messages quote the text; this one does not.
    if (document.is_discarded())
        fail("document", "not JSON");
    objectAt(document, "document");
    ConciergeSurfaceState out;
    const Json* state = memberOf(document, "state");
    if (!state)
        return out;
    objectAt(*state, "state");
    if (const Json* application = memberOf(*state, "application"))
        out.application = readApplication(*application);
    if (const Json* bookings = memberOf(*state, "bookings")) {
        if (!bookings->is_array())
            fail("state.bookings", "not an array");
        // Keeps the stored order and counts from 0: a fault in the third booking is reported under
        // state.bookings[2].
        for (std::size_t i = 0; i < bookings->size(); ++i)
            out.bookings.append(readBooking((*bookings)[i], "state.bookings[" + std::to_string(i) + "]"));
    }
    return out;
}

} // namespace tav
