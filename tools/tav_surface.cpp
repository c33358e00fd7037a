// Drives the customer-surface store for review. Each line of standard input is
// one operation:
//     {"op": NAME, "args": [positional arguments], <named arguments>...}
// with records in their document form (an "id" may be left out where the store
// makes one). After each line one line is printed: the compact document the
// operation wrote (opened from its seal), or for a query or setDemoMode its
// result as JSON (null for none; an operation that wrote nothing also prints
// null). An unknown operation or malformed arguments end the run with one line
// on standard error and exit code 2, the operation not applied. The preference
// file is a temporary one, sealed with a key in memory.
//
//   tav_surface [--doc FILE] [--now MS] [--seed N] [--inbox]
//     --doc    the stored document text (none without it)
//     --now    fixes the clock at MS milliseconds since the epoch
//     --seed   seeds the generator of the record ids
//     --inbox  after the last operation, one more line: the beneficiary
//              inbox's {"viewer", "ownerCards", "deliveredEntries"}
//
// Without reading standard input, one line each:
//   tav_surface --label LANG [TEXT]           the relationship label (a JSON text)
//   tav_surface --invite-message LANG [TEXT]  the invitation message shown (a JSON text, or null)
//   tav_surface --business-export PREFS       the business part of an export for a preference file
//   tav_surface --humanize KEY                the caption of a delivered entry's data key (a JSON text)
//   tav_surface --initials NAME               the initials of a person's name (a JSON text)
//   tav_surface --role-hint TEXT              the business role suggested for a relationship (a JSON text)
// With --doc (or --prefs) and --now, without reading standard input:
//   tav_surface --recipient-status ID         {"status", "invitation"}: a business recipient's
//                                             invitation status and the invitation that decides it
//     --prefs  a preference file the application wrote, read as it reads its own (the
//              document opens with the device key beside it); nothing is written to it
//   tav_surface --prefs FILE --concierge      the concierge's document as stored there, opened
//                                             from its seal (null when none is stored)
#include "app/app_scope.h"
#include "features/concierge/data/concierge_records.h"
#include "features/inbox/data/inbox_providers.h"
#include "features/inbox/inbox_home.h"
#include "features/inbox/inbox_scope.h"
#include "surface/recipient_texts.h"
#include "features/pellory/data/pellory_export.h"
#include "features/pellory/recipients/business_recipient_vocabulary.h"
#include "features/pellory/recipients/recipient_status.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "support/device_sealer_beside.h"
#include "support/manual_clock.h"
#include "support/preference_values.h"
#include "support/memory_sealer.h"
#include "support/tool_scope.h"
#include "support/sync_wait.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <set>
#include <string>

namespace {

using tav::OrderedJson;

// A malformed operation: the message names the operation and what is wrong.
struct BadInput {
    // Main prints this through refuse(). Messages raised by fail() start with the operation's
    // name, as in "addRecipient: the recipient must be a record object". Errors found before a
    // name is known, and an unknown operation, carry no such prefix.
    std::string message;
};

// One parsed input line with typed access to its arguments. The accessors come in pairs:
// positional() and named() find a value or give a null pointer, and text(), flag(), record() and
// the optional forms turn that pointer into a typed value or throw BadInput. A caller runs
// expect() first, then converts, then calls the store, so a malformed line throws before the store
// is touched.
class Operation {
public:
    // Keeps a reference to the line, so the JSON value must outlive the operation. Main holds both
    // in the same loop pass, with the line declared first.
    Operation(const OrderedJson& line) : m_line(line)
    {
        if (!line.is_object())
            throw BadInput{"a line must be a JSON object"};
        const auto op = line.find("op");
        if (op == line.end() || !op->is_string())
            throw BadInput{"\"op\" must be the operation's name"};
        m_name = op->get<std::string>();
        const auto args = line.find("args");
        // A null "args" counts as left out, so {"op": "getRecipients", "args": null} runs like the
        // line without it. Another non-array value is refused.
        if (args != line.end() && !args->is_null()) {
            if (!args->is_array())
                throw BadInput{m_name + ": \"args\" must be an array"};
            m_args = *args;
        }
    }

    const std::string& name() const { return m_name; }

    // Refuses more positional arguments than max, and named ones not in names.
    void expect(std::size_t max, std::set<std::string> names = {}) const
    {
        // The count includes nulls. For archiveBusinessVault, which takes two, ["v1", null] passes
        // and leaves the reason out, while ["v1", null, null] is refused for having three.
        if (m_args.size() > max)
            fail("takes at most " + std::to_string(max) + " positional arguments");
        // Catches misspelled names, which would otherwise be dropped silently because named()
        // looks up only the names it is asked for. A "limit" given to getRecipients ends the run
        // with: getRecipients: unknown named argument "limit".
        for (const auto& [key, value] : m_line.items())
            if (key != "op" && key != "args" && !names.count(key))
                fail("unknown named argument \"" + key + "\"");
    }

    // An index past the end and an explicit null both give a null pointer, so a caller can skip an
    // early optional argument by writing null in its place. The pointer refers into this
    // operation's own copy of the arguments.
    const OrderedJson* positional(std::size_t index) const
    {
        return index < m_args.size() && !m_args[index].is_null() ? &m_args[index] : nullptr;
    }
    // Null and missing are the same here too, so no named argument can carry a null through to the
    // store. The pointer refers into the input line itself.
    const OrderedJson* named(const char* key) const
    {
        const auto it = m_line.find(key);
        return it != m_line.end() && !it->is_null() ? &*it : nullptr;
    }

    // For required text. A null pointer from positional() or named() becomes the "is required"
    // error, while an empty string counts as given and passes through.
    QString text(const OrderedJson* value, const std::string& what) const
    {
        if (!value)
            fail(what + " is required");
        return requireText(*value, what);
    }
    // Keeps left out apart from empty: a missing value gives nullopt, "" gives an engaged empty
    // text, and a number is refused rather than converted.
    std::optional<QString> optionalText(const OrderedJson* value, const std::string& what) const
    {
        if (!value)
            return std::nullopt;
        return requireText(*value, what);
    }
    // A missing value gives nullopt and [] gives an engaged empty list; callers that need the list
    // test for the first. One element that is not text refuses the whole argument.
    std::optional<QStringList> optionalTexts(const OrderedJson* value, const std::string& what) const
    {
        if (!value)
            return std::nullopt;
        if (!value->is_array())
            fail(what + " must be an array of text");
        QStringList out;
        for (const OrderedJson& element : *value)
            out.append(requireText(element, what));
        return out;
    }
    // Only JSON true and false are taken, not 0, 1 or "true". Left out, the value is the fallback,
    // so a setDemoMode line without arguments passes false to the store.
    bool flag(const OrderedJson* value, const std::string& what, bool fallback = false) const
    {
        if (!value)
            return fallback;
        if (!value->is_boolean())
            fail(what + " must be true or false");
        return value->get<bool>();
    }
    // A record in its document form; the store gives it its id.
    template <typename R>
    R record(const OrderedJson* value, const std::string& what) const
    {
        if (!value || !value->is_object())
            fail(what + " must be a record object");
        // The input is const, so the blank id goes into a copy. It stands in only when the key is
        // missing: an id that is present, even a null one, reaches fromJson as written.
        OrderedJson copy = *value;
        if (!copy.contains("id"))
            copy["id"] = "";
        try {
            // A format error is turned into BadInput, so a record of the wrong shape ends the run
            // like other malformed arguments, with the operation and the argument named before the
            // parser's own message.
            return R::fromJson(copy);
        } catch (const tav::DemoSurfaceFormatException& e) {
            fail(what + ": " + e.message().toStdString());
        }
    }

    // Being noreturn lets callers use the value right after their check without an else branch or
    // a dummy return. It has to keep throwing: the code after each call relies on the value being
    // present or of the right type.
    [[noreturn]] void fail(const std::string& what) const { throw BadInput{m_name + ": " + what}; }

private:
    // The shared type check behind text(), optionalText() and optionalTexts(). JSON strings are
    // UTF-8, which is what fromStdString decodes.
    QString requireText(const OrderedJson& value, const std::string& what) const
    {
        if (!value.is_string())
            fail(what + " must be text");
        return QString::fromStdString(value.get<std::string>());
    }

    // Not a copy; see the constructor for how long the line must live.
    const OrderedJson& m_line;
    std::string m_name;
    // Stays an empty array when the line gives no arguments, so positional() returns null for each
    // index and the count in expect() is 0.
    OrderedJson m_args = OrderedJson::array();
};

// Writes the records in the list's own order. The elements are handles, hence the arrow, and an
// empty list prints as [] rather than null.
template <typename R>
OrderedJson listJson(const tav::DemoList<R>& list)
{
    OrderedJson out = OrderedJson::array();
    for (const auto& record : list)
        out.push_back(record->toJson());
    return out;
}

// An object argument as free JSON.
std::optional<tav::FreeJson> optionalObject(const Operation& op, const OrderedJson* value, const std::string& what)
{
    // Left out stays nullopt, so the caller decides what that means: logAccessEvent puts an empty
    // FreeJson in its place, while setPelloryDelivery hands the nullopt on to the store.
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        op.fail(what + " must be an object");
    return tav::FreeJson(*value);
}

// The queries of the business and review records; none for another name.
std::optional<OrderedJson> queryBusiness(tav::DemoSurfaceController& store, const Operation& op)
{
    const std::string& name = op.name();
    if (name == "getAccessRoles") {
        op.expect(0);
        return listJson(store.getAccessRoles());
    }
    if (name == "getAccessRoleEvents") {
        op.expect(0);
        return listJson(store.getAccessRoleEvents());
    }
    if (name == "getReviewInvitationByToken") {
        op.expect(1);
        const auto invitation = store.getReviewInvitationByToken(op.text(op.positional(0), "the token"));
        // An unknown token answers with an engaged optional holding JSON null. That must stay
        // different from the nullopt below, which tells run() that the name was not a query of
        // this group.
        return invitation ? (*invitation)->toJson() : OrderedJson(nullptr);
    }
    // Tells run() to go on looking. Returning JSON null here instead would make each later
    // operation in run() look like a query that had found nothing.
    return std::nullopt;
}

// Runs a change of the business and review records; false for another name.
bool runBusiness(tav::DemoSurfaceController& store, const Operation& op)
{
    // One long chain of names. Each branch checks the argument counts before it converts anything,
    // and the final else returns false so that run() can report an unknown operation.
    const std::string& name = op.name();
    if (name == "archiveBusinessVault") {
        op.expect(2);
        store.archiveBusinessVault(op.text(op.positional(0), "the business vault id"),
                                   op.optionalText(op.positional(1), "the reason"));
    } else if (name == "unarchiveBusinessVault" || name == "revokeReviewInvitation"
               || name == "deleteReviewComment") {
        op.expect(1);
        const QString id = op.text(op.positional(0), "the id");
        // These three operations share one argument shape and so one conversion. The last else
        // takes whatever the outer condition lets in, so a name added there needs its own test
        // here, or it would run deleteReviewComment.
        if (name == "unarchiveBusinessVault")
            store.unarchiveBusinessVault(id);
        else if (name == "revokeReviewInvitation")
            store.revokeReviewInvitation(id);
        else
            store.deleteReviewComment(id);
    } else if (name == "renameBusinessVault" || name == "updateAccessRoleStatus"
               || name == "updateReviewCommentStatus") {
        op.expect(2);
        const QString id = op.text(op.positional(0), "the id");
        const QString value = op.text(op.positional(1), name == "renameBusinessVault" ? "the name" : "the status");
        // The same pattern with two texts: the last else stands for updateReviewCommentStatus, so
        // a further name in the outer condition needs a branch of its own before it.
        if (name == "renameBusinessVault")
            store.renameBusinessVault(id, value);
        else if (name == "updateAccessRoleStatus")
            store.updateAccessRoleStatus(id, value);
        else
            store.updateReviewCommentStatus(id, value);
    } else if (name == "addBusinessVault") {
        op.expect(1);
        // The store's own refusal is turned into malformed input, so it ends the run with exit
        // code 2 instead of printing null as an operation that changed nothing would.
        if (!store.addBusinessVault(op.text(op.positional(0), "the name")))
            op.fail("the name is blank");
    } else if (name == "reorderBusinessVaults") {
        op.expect(1);
        const std::optional<QStringList> ids = op.optionalTexts(op.positional(0), "the ids");
        // A missing or null list is refused before it is dereferenced. An empty array is a list
        // and goes on to the store.
        if (!ids)
            op.fail("the ids are required");
        store.reorderBusinessVaults(*ids);
    } else if (name == "addAccessRole") {
        op.expect(0, {"notes", "permissionLevel", "permissionTemplate", "recipientId", "roleType", "sectionScope",
                      "status"});
        // The designated fields must stay in the order the struct declares them. They are also
        // evaluated in that order, so a line lacking both permissionLevel and roleType reports
        // permissionLevel. A missing sectionScope becomes an empty list, while missing notes and
        // permissionTemplate stay nullopt.
        store.addAccessRole({.notes = op.optionalText(op.named("notes"), "notes"),
                             .permissionLevel = op.text(op.named("permissionLevel"), "permissionLevel"),
                             .permissionTemplate = op.optionalText(op.named("permissionTemplate"), "permissionTemplate"),
                             .recipientId = op.text(op.named("recipientId"), "recipientId"),
                             .roleType = op.text(op.named("roleType"), "roleType"),
                             .sectionScope = op.optionalTexts(op.named("sectionScope"), "sectionScope").value_or(QStringList()),
                             .status = op.text(op.named("status"), "status")});
    } else if (name == "logAccessEvent") {
        op.expect(3);
        // Converted before the call, so details that are not an object are refused before the
        // event is logged.
        const std::optional<tav::FreeJson> details = optionalObject(op, op.positional(2), "the details");
        store.logAccessEvent(op.text(op.positional(0), "the access role id"), op.text(op.positional(1), "the event type"),
                             details.value_or(tav::FreeJson()));
    } else if (name == "setPelloryDelivery") {
        op.expect(0, {"matrix", "settings"});
        store.setPelloryDelivery(optionalObject(op, op.named("matrix"), "matrix"),
                                 optionalObject(op, op.named("settings"), "settings"));
    } else if (name == "addReviewInvitation") {
        op.expect(1);
        store.addReviewInvitation(op.record<tav::DemoReviewInvitation>(op.positional(0), "the invitation"));
    } else if (name == "addReviewComment") {
        op.expect(1);
        store.addReviewComment(op.record<tav::DemoReviewComment>(op.positional(0), "the comment"));
    } else if (name == "updateReviewInvitation") {
        op.expect(2, {"acceptedAt", "status"});
        store.updateReviewInvitation(op.text(op.positional(0), "the invitation id"),
                                     op.optionalText(op.positional(1), "the last activity time"),
                                     op.optionalText(op.named("acceptedAt"), "acceptedAt"),
                                     op.optionalText(op.named("status"), "status"));
    } else if (name == "logReviewAccess") {
        op.expect(3, {"entryId"});
        store.logReviewAccess(op.text(op.positional(0), "the action"), op.text(op.positional(1), "the invitation id"),
                              op.optionalText(op.positional(2), "the reviewer name"),
                              op.optionalText(op.named("entryId"), "entryId"));
    } else {
        return false;
    }
    return true;
}

// Runs one operation; a query's result, or nothing for a change.
std::optional<OrderedJson> run(tav::DemoSurfaceController& store, const Operation& op)
{
    // Queries return a value from their own branch. Changes fall through to the nullopt at the
    // end, which sends main to its change counter to decide what to print.
    const std::string& name = op.name();
    if (name == "getVault") {
        op.expect(1);
        const auto vault = store.getVault(op.text(op.positional(0), "the vault type"));
        return vault ? (*vault)->toJson() : OrderedJson(nullptr);
    }
    if (name == "getVaultEntries") {
        op.expect(0);
        return listJson(store.getVaultEntries());
    }
    if (name == "getEntriesAssignedTo") {
        op.expect(1);
        return listJson(store.getEntriesAssignedTo(op.text(op.positional(0), "the recipient id")));
    }
    if (name == "getRecipients") {
        op.expect(0);
        return listJson(store.getRecipients());
    }
    // Tests whether the optional is engaged, not what it holds, so an answer of JSON null still
    // returns here and is printed as null.
    if (std::optional<OrderedJson> answer = queryBusiness(store, op))
        return answer;
    if (name == "setDemoMode") {
        op.expect(1);
        store.setDemoMode(op.flag(op.positional(0), "the switch"));
        // Returns an engaged JSON null although this is no query. With nullopt, main would print
        // the whole document whenever the switch made the store report a change.
        return OrderedJson(nullptr);
    }
    if (name == "upsertVault") {
        op.expect(1, {"displayName", "name", "timezone", "vaultType"});
        // The vault type may come by position or by name, and the position wins when both are
        // given. With neither, the pointer is null and text() below refuses the line.
        const OrderedJson* type = op.positional(0) ? op.positional(0) : op.named("vaultType");
        // A missing displayName or name reaches the store as empty text, so the store cannot tell
        // it from "". Only the timezone keeps that difference.
        store.upsertVault({.displayName = op.optionalText(op.named("displayName"), "displayName").value_or(QString()),
                           .name = op.optionalText(op.named("name"), "name").value_or(QString()),
                           .timezone = op.optionalText(op.named("timezone"), "timezone"),
                           .vaultType = op.text(type, "the vault type")});
    } else if (name == "setVaultArchived" || name == "deleteVault" || name == "removeRecipient"
               || name == "simulateRecipientRegistration") {
        op.expect(1);
        const QString id = op.text(op.positional(0), "the id");
        // As in runBusiness, the last else stands for the remaining name of the outer condition,
        // simulateRecipientRegistration, so a name added above needs its own branch before it.
        if (name == "setVaultArchived")
            store.setVaultArchived(id);
        else if (name == "deleteVault")
            store.deleteVault(id);
        else if (name == "removeRecipient")
            store.removeRecipient(id);
        else
            store.simulateRecipientRegistration(id);
    } else if (name == "addVaultEntries") {
        op.expect(1);
        const OrderedJson* list = op.positional(0);
        if (!list || !list->is_array())
            op.fail("the entries must be an array of records");
        // The full list is converted before the store sees any of it. If the third of three
        // entries is malformed, the first two are not added either.
        QList<tav::DemoVaultEntry> entries;
        for (const OrderedJson& entry : *list)
            entries.append(op.record<tav::DemoVaultEntry>(&entry, "an entry"));
        store.addVaultEntries(entries);
    } else if (name == "addRecipient") {
        op.expect(1);
        store.addRecipient(op.record<tav::DemoRecipient>(op.positional(0), "the recipient"));
    } else if (name == "updateRecipient") {
        op.expect(1, {"name", "email", "phone", "company", "deliverySections", "notes", "preferredLanguage", "role",
                      "clearEmail", "clearPhone"});
        // The name is required even when only another field changes. A null email and a missing
        // one both arrive as nullopt, so null cannot stand for removal; clearEmail and clearPhone
        // travel as flags of their own, false when left out.
        store.updateRecipient(op.text(op.positional(0), "the recipient id"), op.text(op.named("name"), "name"),
                              {.email = op.optionalText(op.named("email"), "email"),
                               .phone = op.optionalText(op.named("phone"), "phone"),
                               .company = op.optionalText(op.named("company"), "company"),
                               .deliverySections = op.optionalTexts(op.named("deliverySections"), "deliverySections"),
                               .notes = op.optionalText(op.named("notes"), "notes"),
                               .preferredLanguage = op.optionalText(op.named("preferredLanguage"), "preferredLanguage"),
                               .role = op.optionalText(op.named("role"), "role"),
                               .clearEmail = op.flag(op.named("clearEmail"), "clearEmail"),
                               .clearPhone = op.flag(op.named("clearPhone"), "clearPhone")});
    } else if (name == "addRecipientInvitation") {
        op.expect(1);
        store.addRecipientInvitation(op.record<tav::DemoRecipientInvitation>(op.positional(0), "the invitation"));
    } else if (name == "updateRecipientInvitation") {
        op.expect(3, {"expiresAt"});
        store.updateRecipientInvitation(op.text(op.positional(0), "the invitation id"),
                                        op.optionalText(op.positional(1), "the message"),
                                        op.optionalText(op.positional(2), "the sent time"),
                                        op.optionalText(op.named("expiresAt"), "expiresAt"));
    } else if (name == "simulateBeneficiaryContactUpdate") {
        op.expect(2);
        const std::optional<QStringList> fields = op.optionalTexts(op.positional(1), "the changed fields");
        if (!fields)
            op.fail("the changed fields are required");
        store.simulateBeneficiaryContactUpdate(op.text(op.positional(0), "the recipient id"), *fields);
    } else if (name == "markOwnerNotificationsRead") {
        op.expect(1);
        // Passes the optional on as it is, so the store can tell a line without ids (nullopt) from
        // one with an empty array.
        store.markOwnerNotificationsRead(op.optionalTexts(op.positional(0), "the notification ids"));
    } else if (name == "setActiveBeneficiaryViewer") {
        op.expect(0);
        store.setActiveBeneficiaryViewer();
    } else if (!runBusiness(store, op)) {
        // Reached only after the names above, the business queries and the business changes have
        // all declined the name. A new operation therefore needs a branch in one of the three
        // functions.
        throw BadInput{"unknown operation \"" + name + "\""};
    }
    // Means a change was asked for, not that one took place; main finds that out by counting the
    // store's signals.
    return std::nullopt;
}

// Only prints and gives back the exit code, so a caller must return its result for the run to end.
// Returning rather than exiting lets the local objects, such as the temporary folder, be cleaned
// up.
int refuse(const std::string& message)
{
    std::fprintf(stderr, "tav_surface: %s\n", message.c_str());
    return 2;
}

// Keeps missing and empty apart in the output: nullopt prints as null, an empty text as "".
OrderedJson optionalJson(const std::optional<QString>& text)
{
    return text ? OrderedJson(text->toStdString()) : OrderedJson(nullptr);
}

// Reads the providers at the moment of the call, so main calls it after the last operation to show
// the final state. A missing viewer is written as null and the keys are still all present.
OrderedJson inboxJson(const tav::InboxProviders& inbox)
{
    OrderedJson cards = OrderedJson::array();
    for (const tav::OwnerCardData& card : inbox.ownerCards())
        cards.push_back(OrderedJson{{"ownerId", card.ownerId.toStdString()},
                                    {"relationship", optionalJson(card.relationship)},
                                    {"invitedAt", card.invitedAt.toStdString()},
                                    {"message", optionalJson(card.message)}});
    OrderedJson out = OrderedJson::object();
    out["viewer"] = inbox.viewer() ? (*inbox.viewer())->toJson() : OrderedJson(nullptr);
    out["ownerCards"] = std::move(cards);
    out["deliveredEntries"] = listJson(inbox.deliveredEntries());
    return out;
}

// The document as the store last wrote it, opened from its seal.
QString openedDocument(tav::AppScope& scope, const std::shared_ptr<tav::ValueSealer>& sealer)
{
    // Waits for the store to finish writing. Without this, the preference read next could still
    // hold the document from before the operation.
    tav::syncWait(scope.feature<tav::SurfaceScope>().demoSurface().flush());
    // The sealer must be the one the scope was built with, since it has to open what the store
    // sealed. Main passes the same options.deviceSealer to both.
    return tav::syncWait(tav::openSealedValue(sealer, tav::customerSurfaceKey,
                                              scope.preferences().getString(tav::customerSurfaceKey)))
        .text;
}

// --label and --invite-message: the text of one language's message set.
int printText(const QCommandLineParser& cli, const QString& language, bool label)
{
    // A pointer, because the reference that the lookup returns has to outlive the try block. An
    // unknown language is reported by an exception, turned here into the usual refusal.
    const tav::AppLocalizations* messages = nullptr;
    try {
        messages = &tav::lookupAppLocalizations(language);
    } catch (const std::invalid_argument&) {
        return refuse("no message set for the language \"" + language.toStdString() + "\"");
    }
    const QStringList rest = cli.positionalArguments();
    if (rest.size() > 1)
        return refuse("one text at most");
    // No text on the command line is nullopt, while an empty argument is passed on as an empty
    // text, so both cases can be tried. The language is the option's value and so is not among the
    // positional arguments.
    const std::optional<QString> text = rest.isEmpty() ? std::nullopt : std::optional<QString>(rest.first());
    const OrderedJson out = label ? OrderedJson(tav::localizedRecipientLabel(*messages, text).toStdString())
                                  : optionalJson(tav::localizedInviteMessage(*messages, text));
    std::cout << out.dump() << '\n';
    return 0;
}

// --business-export: the business part for the stored values of a preference file.
int printBusinessExport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse("cannot read " + path.toStdString());
    // The store works on a path in this folder, so the given file is only read. Declared before
    // the store and the scope, the folder is destroyed after them and is still there while they
    // shut down.
    QTemporaryDir dir;
    if (!dir.isValid())
        return refuse("cannot make a temporary folder");
    std::unique_ptr<tav::PreferenceStore> prefs =
        tav::PreferenceStore::fromDocument(dir.filePath(QStringLiteral("preferences.json")), file.readAll());
    if (!prefs)
        return refuse(path.toStdString() + " is not a preference file");
    tav::AppScopeOptions options;
    options.deviceSealer = std::make_shared<tav::MemorySealer>();
    tav::AppScope scope(std::move(prefs), options);
    tav::DemoSurfaceController& store = scope.feature<tav::SurfaceScope>().demoSurface();
    // Checked before exporting, because an export made over a document that could not be read
    // would look like a valid result with the customer's data absent.
    if (!store.unreadableReason().isEmpty())
        return refuse("the customer-surface document cannot be read: " + store.unreadableReason().toStdString());
    std::cout << tav::syncWait(tav::buildPelloryVaultExport(scope.registry())).dump() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    const QCommandLineOption docOption(QStringLiteral("doc"), QStringLiteral("The stored document text."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption nowOption(QStringLiteral("now"), QStringLiteral("Fixes the clock (ms since the epoch)."),
                                       QStringLiteral("MS"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seeds the id generator."),
                                        QStringLiteral("N"));
    const QCommandLineOption inboxOption(QStringLiteral("inbox"), QStringLiteral("Prints the inbox at the end."));
    const QCommandLineOption labelOption(QStringLiteral("label"), QStringLiteral("Prints a relationship label."),
                                         QStringLiteral("LANG"));
    const QCommandLineOption messageOption(QStringLiteral("invite-message"),
                                           QStringLiteral("Prints an invitation message as shown."),
                                           QStringLiteral("LANG"));
    const QCommandLineOption exportOption(QStringLiteral("business-export"),
                                          QStringLiteral("Prints the business part of an export."),
                                          QStringLiteral("PREFS"));
    const QCommandLineOption humanizeOption(QStringLiteral("humanize"),
                                            QStringLiteral("Prints the caption of a data key."), QStringLiteral("KEY"));
    const QCommandLineOption initialsOption(QStringLiteral("initials"),
                                            QStringLiteral("Prints the initials of a name."), QStringLiteral("NAME"));
    const QCommandLineOption roleHintOption(QStringLiteral("role-hint"),
                                            QStringLiteral("Prints the business role suggested for a relationship."),
                                            QStringLiteral("TEXT"));
    const QCommandLineOption statusOption(QStringLiteral("recipient-status"),
                                          QStringLiteral("Prints a business recipient's invitation status."),
                                          QStringLiteral("ID"));
    const QCommandLineOption prefsOption(QStringLiteral("prefs"), QStringLiteral("A preference file to read."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption conciergeOption(QStringLiteral("concierge"),
                                             QStringLiteral("With --prefs, prints the concierge's document opened."));
    cli.addOptions({docOption, nowOption, seedOption, inboxOption, labelOption, messageOption, exportOption,
                    humanizeOption, initialsOption, roleHintOption, statusOption, prefsOption, conciergeOption});
    cli.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text of --label or --invite-message."));
    cli.addHelpOption();
    // Handles --help and unknown options by itself and ends the process there, without passing
    // through refuse().
    cli.process(app);
    // The stand-alone modes are tried in a fixed order and the first one set wins: with both
    // --label and --invite-message, only the label is printed. They return before any scope or
    // input is set up.
    if (cli.isSet(labelOption))
        return printText(cli, cli.value(labelOption), true);
    if (cli.isSet(messageOption))
        return printText(cli, cli.value(messageOption), false);
    if (cli.isSet(exportOption))
        return printBusinessExport(cli.value(exportOption));
    if (cli.isSet(humanizeOption) || cli.isSet(initialsOption) || cli.isSet(roleHintOption)) {
        // One mode answers per run: --humanize goes before --role-hint, and --initials is used
        // only when neither of those is set.
        const QString out = cli.isSet(humanizeOption)   ? tav::humanizeKey(cli.value(humanizeOption))
                            : cli.isSet(roleHintOption) ? tav::hintRoleFromRelationship(cli.value(roleHintOption))
                                                        : tav::personInitials(cli.value(initialsOption));
        std::cout << OrderedJson(out.toStdString()).dump() << '\n';
        return 0;
    }
    if (!cli.positionalArguments().isEmpty())
        return refuse("a text is taken only with --label or --invite-message");

    // The starting preferences, gathered in memory from --prefs or --doc and then handed to
    // ToolScope. Both files are only read.
    QHash<QString, tav::PreferenceStore::Value> values;
    tav::AppScopeOptions options;
    if (cli.isSet(prefsOption)) {
        if (cli.isSet(docOption))
            return refuse("--doc and --prefs exclude each other");
        try {
            values = tav::preferenceValues(*tav::syncWait(tav::PreferenceStore::open(cli.value(prefsOption))));
            // Completes the options for the same file, so that values sealed with its device key
            // can be opened. It shares the try block with the read, and a failure of either gives
            // one refusal.
            tav::useDeviceKeyBeside(cli.value(prefsOption), options);
        } catch (const std::exception& e) {
            return refuse(std::string("cannot read the preference file: ") + e.what());
        }
    }
    if (cli.isSet(conciergeOption)) {
        if (!cli.isSet(prefsOption))
            return refuse("--concierge reads the file of --prefs");
        const tav::PreferenceStore::Value stored = values.value(tav::conciergeSurfaceKey);
        // get_if points into the local copy above, so that copy must outlive the pointer. A null
        // pointer alone would mix up two cases, a missing key and a value of another type; the
        // next check refuses the second.
        const QString* text = values.contains(tav::conciergeSurfaceKey) ? std::get_if<QString>(&stored) : nullptr;
        if (values.contains(tav::conciergeSurfaceKey) && !text)
            return refuse("the concierge document is not stored as text");
        const tav::SealedValueRead read = tav::syncWait(tav::openSealedValue(
            options.deviceSealer, tav::conciergeSurfaceKey, text ? std::optional<QString>(*text) : std::nullopt));
        // Three outcomes: a document that does not open is refused with exit code 2, a readable
        // one is printed exactly as stored, and none at all prints null.
        if (read.form == tav::SealedValueRead::Form::unreadable)
            return refuse("the concierge document does not open here: " + read.reason.toStdString());
        std::cout << (read.isReadable() ? read.text.toStdString() : std::string("null")) << '\n';
        return 0;
    }
    if (cli.isSet(docOption)) {
        QFile file(cli.value(docOption));
        if (!file.open(QIODevice::ReadOnly))
            return refuse("cannot read " + cli.value(docOption).toStdString());
        // The text goes in as it stands, without a seal, under the key where the store looks for
        // its document.
        values.insert(tav::customerSurfaceKey, QString::fromUtf8(file.readAll()));
    }
    // Fills in a sealer only if the --prefs branch has not set one. Replacing the device's sealer
    // here would leave the documents of that file unopenable.
    if (!options.deviceSealer)
        options.deviceSealer = std::make_shared<tav::MemorySealer>();
    // Has to come before the ToolScope, which takes the clock from these options when it is built.
    if (const auto error = tav::takeNowOption(cli, nowOption, options))
        return refuse(*error);
    tav::ToolScope tool(values, options);
    if (!tool.scope)
        return refuse("cannot make a temporary folder");
    tav::AppScope& scope = *tool.scope;
    tav::SurfaceScope& surfaceScope = scope.feature<tav::SurfaceScope>();
    // Seeds the generator before the first operation can draw an id from it, so equal seeds and
    // equal input give the same ids.
    if (const auto error = tav::takeSeedOption(cli, seedOption, surfaceScope.idSource()))
        return refuse(*error);
    tav::DemoSurfaceController& store = surfaceScope.demoSurface();
    // A document sealed with the device key opens a moment after the store is made.
    if (cli.isSet(prefsOption)) {
        // The opening finishes through the event loop, so events must be processed while waiting;
        // a plain sleep would not let it complete. The wait is limited to 5000 ms, in passes of
        // about 50 ms.
        QDeadlineTimer opening(5000);
        while (store.isReadOnly() && !opening.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Asks the store again rather than the timer, since the document may have opened in the
        // very last pass.
        if (store.isReadOnly())
            return refuse("the customer-surface document does not open here");
    }
    if (cli.isSet(statusOption)) {
        // Judged against the scope's clock rather than the system time, so --now decides the
        // moment at which the invitations are looked at.
        const tav::RecipientStatus status = tav::recipientStatusOf(
            store.state().recipientInvitations, cli.value(statusOption), tav::demoNowIso(scope.clock()));
        OrderedJson out = OrderedJson::object();
        out["status"] = status.status.toStdString();
        out["invitation"] = status.latest ? (*status.latest)->toJson() : OrderedJson(nullptr);
        std::cout << out.dump() << '\n';
        return 0;
    }
    // Taken before the first operation, so the providers exist while the store changes. It stays
    // null without --inbox, which is what the end of main tests.
    tav::InboxProviders* inbox = cli.isSet(inboxOption) ? &scope.feature<tav::InboxScope>().inboxProviders() : nullptr;
    int changes = 0;
    // Counts signals instead of comparing documents. One operation may send several: from 3 to 5
    // means the document is printed, and 3 before and after means null.
    QObject::connect(&store, &tav::DemoSurfaceController::changed, [&changes] { ++changes; });

    std::string text;
    while (std::getline(std::cin, text)) {
        // Blank lines are skipped without an answer, so replies match the non-blank lines only.
        // The \r covers the empty lines of input with Windows line ends.
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // The last argument turns exceptions off, so bad JSON comes back as a discarded value,
        // tested below, instead of escaping the loop.
        const OrderedJson line = OrderedJson::parse(text, nullptr, false);
        if (line.is_discarded())
            return refuse("a line is not JSON");
        const int before = changes;
        std::optional<OrderedJson> result;
        try {
            const Operation op(line);
            result = run(store, op);
        } catch (const BadInput& bad) {
            // Ends the whole run, not just this line. Replies to earlier operations have already
            // been printed and flushed, and the --inbox line is not written.
            return refuse(bad.message);
        }
        // The order matters: a query's result, even JSON null, is printed before the change
        // counter is looked at. Only an operation without a result is judged by whether the store
        // reported a change.
        if (result)
            std::cout << result->dump() << '\n';
        else if (changes != before)
            std::cout << openedDocument(scope, options.deviceSealer).toStdString() << '\n';
        else
            std::cout << "null\n";
        // Output to a pipe is buffered, so without this a program that waits for each reply before
        // sending its next line would hang.
        std::cout.flush();
    }
    if (inbox)
        std::cout << inboxJson(*inbox).dump() << '\n';
    // Waits for outstanding writes while the scope and its temporary folder still exist; both go
    // away when main returns.
    tav::syncWait(store.flush());
    return 0;
}
