// Runs one vault operation against the local services as the owner of a
// recovery phrase, through the application's own repository and the real
// native core beside this executable; for review, without the application.
//
//   tav_vault --env-file FILE --phrase-file FILE COMMAND [ARGUMENTS]
//   tav_vault --phrase-file FILE new-phrase
//   tav_vault --phrase-file FILE --prefs FILE delivery-settings get|set JSON
//   tav_vault --env-file FILE --phrase-file FILE --prefs FILE beneficiaries ...
//   tav_vault open-export FILE --passphrase-file FILE
//
// Commands:
//   create SECTION SCHEMA JSON   stores a new entry; prints its id
//   list SECTION                 one JSON line per entry, then {"skipped": n}
//   get ID                       the entry's JSON line
//   update ID JSON               replaces the entry's data; prints its JSON line
//   delete ID                    deletes the entry
//   counts                       entries per catalogue section, one JSON line
//   new-phrase                   writes a fresh phrase into the phrase file (a
//                                new file, readable by its owner only) and
//                                prints the owner's user id
//   delivery-settings get        the delivery settings in the preference file,
//                                opened with the owner's keys, as wire JSON
//   delivery-settings set JSON   decodes the wire JSON and stores it sealed to
//                                the owner in the preference file
//   recipients list              one JSON line per recipient on the inheritor
//                                service, opened with the owner's keys
//   recipients add PROFILE-JSON  seals the profile (an object of the profile's
//                                fields: texts, and consentReceived and
//                                localCounselConfirmationRequired as booleans)
//                                and adds it; prints {"id", "isNewAdded"}
//   recipients revoke ID         deletes the designation
//   recipients invite ID         sends its invitation again
//   beneficiaries list           one JSON line per beneficiary (the live
//                                recipients, then the assignments kept for
//                                recipients no longer there, "removed"), with
//                                the sections assigned in the preference file
//   beneficiaries assign ID JSON stores the beneficiary's assignment, sealed to
//                                the owner in the preference file: an object
//                                {"sections": [...], "disclosures": [titles,
//                                contents, attachments], "notify": bool,
//                                "others": bool}; no section removes it
//   beneficiaries packages       the delivery preview's packages, one JSON line
//                                per recipient: name, item count and titles
//   open-export FILE             the JSON inside an encrypted export, opened
//                                with the passphrase in --passphrase-file (the
//                                file's text, one line break at its end left
//                                out); needs neither the services nor a phrase.
//                                A wrong passphrase or an altered file fails
//                                with EncryptedExportException
//
// An entry's JSON is an object of string values, its data in that key order. The
// env file is the one the local services write; the owner's token comes from
// their control interface. The title of an entry is its schema's title field.
//
// Exit codes: 0 done; 1 the services or the core failed (their error's text on
// standard error); 2 bad arguments (one line naming what is wrong).
#include "app/process_environment.h"
#include "bindings/core_errors.h"
#include "bindings/core_lib.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_startup.h"
#include "core/clock.h"
#include "core/identifiers.h"
#include "features/beneficiaries/beneficiaries_model.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/legacy_preview/legacy_preview.h"
#include "features/lifecycle/release_package.h"
#include "features/beneficiaries/inheritance_detail.h"
#include "features/recipients/recipients_repository.h"
#include "features/recipients/recipients_scope.h"
#include "platform/preference_store.h"
#include "support/sync_wait.h"
#include "vault/vault_tools.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/export/export_primitives.h"
#include "vaultdata/export/vault_export_service.h"
#include "vaultdata/vault_repository.h"
#include "vaultdata/vault_scope.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

using namespace tav;
using Json = nlohmann::ordered_json;

namespace {

// Arguments that cannot run: exit code 2.
struct BadArguments : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

std::string quoted(const QString& text) { return '"' + text.toStdString() + '"'; }

struct Invocation {
    QString envFile;
    QString phraseFile;
    QString prefsFile;
    QString passphraseFile; // open-export
    QString command;
    QStringList arguments;
    tools::ServicesEnv env;
    QString phrase;
    EntryData data; // create and update
    RecipientProfile profile; // recipients add
    BeneficiaryAssignment assignment; // beneficiaries assign
};

// The assignment of beneficiaries assign. Its section ids are left for the
// service to check, which names one it does not know.
BeneficiaryAssignment assignmentOf(const QString& id, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const Json json = Json::parse(utf8.begin(), utf8.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object())
        throw BadArguments("JSON must be an object, got " + quoted(text));
    BeneficiaryAssignment assignment{.beneficiaryId = id};
    for (const auto& [key, value] : json.items()) {
        if (key == "sections" || key == "disclosures") {
            if (!value.is_array())
                throw BadArguments("the value of " + key + " is not a list");
            for (const Json& item : value) {
                if (!item.is_string())
                    throw BadArguments("the " + key + " must be strings");
                const QString word = QString::fromStdString(item.get<std::string>());
                if (key == "sections") {
                    assignment.sectionIds.append(word);
                } else if (const std::optional<AssignmentDisclosure> d = disclosureFromWord(word)) {
                    assignment.disclosures.insert(*d);
                } else {
                    throw BadArguments("unknown disclosure " + quoted(word)
                                       + " (titles, contents or attachments)");
                }
            }
        } else if (key == "notify" || key == "others") {
            if (!value.is_boolean())
                throw BadArguments("the value of " + key + " is not a boolean");
            (key == "notify" ? assignment.notifyOnRelease : assignment.mayKnowOthers) = value.get<bool>();
        } else {
            throw BadArguments("unknown key " + key + " in JSON");
        }
    }
    return assignment;
}

RecipientProfile profileOf(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const Json json = Json::parse(utf8.begin(), utf8.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object())
        throw BadArguments("PROFILE-JSON must be an object, got " + quoted(text));
    RecipientProfile p;
    const std::pair<const char*, QString*> texts[] = {
        {"name", &p.name}, {"email", &p.email}, {"relationship", &p.relationship}, {"phone", &p.phone},
        {"preferredLanguage", &p.preferredLanguage}, {"role", &p.role}, {"notes", &p.notes},
        {"consentDate", &p.consentDate}, {"jurisdictionNotes", &p.jurisdictionNotes},
    };
    const std::pair<const char*, bool*> flags[] = {
        {"consentReceived", &p.consentReceived},
        {"localCounselConfirmationRequired", &p.localCounselConfirmationRequired},
    };
    for (const auto& [key, value] : json.items()) {
        bool known = false;
        for (const auto& [name, field] : texts) {
            if (key != name)
                continue;
            if (!value.is_string())
                throw BadArguments("the value of " + key + " in PROFILE-JSON is not a string");
            *field = QString::fromStdString(value.get<std::string>());
            known = true;
        }
        for (const auto& [name, field] : flags) {
            if (key != name)
                continue;
            if (!value.is_boolean())
                throw BadArguments("the value of " + key + " in PROFILE-JSON is not a boolean");
            *field = value.get<bool>();
            known = true;
        }
        if (!known)
            throw BadArguments("PROFILE-JSON has an unknown key " + key);
    }
    return p;
}

// A designation id: a positive decimal integer.
void requireDesignationId(const QString& id)
{
    bool ok = false;
    if (id.toLongLong(&ok) <= 0 || !ok)
        throw BadArguments("ID " + quoted(id) + " is not a designation id");
}

// The phrase file's text, as arguments that cannot run when it does not read.
QString phraseOf(const QString& path)
{
    try {
        return tools::readPhraseFile(path);
    } catch (const std::invalid_argument& e) {
        throw BadArguments(e.what());
    }
}

EntryData entryDataOf(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const Json json = Json::parse(utf8.begin(), utf8.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object())
        throw BadArguments("JSON must be an object of string values, got " + quoted(text));
    EntryData data;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string())
            throw BadArguments("the value of " + quoted(QString::fromStdString(key)) + " in JSON is not a string");
        data.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return data;
}

void requireSection(const QString& section)
{
    if (!sectionById(section) && section != SectionIds::myIdentity)
        throw BadArguments("unknown section " + quoted(section));
}

void requireId(const QString& id)
{
    if (!isUuid(id))
        throw BadArguments("ID " + quoted(id) + " is not a UUID");
}

Invocation parse(const QStringList& args)
{
    Invocation inv;
    qsizetype i = 1;
    for (; i < args.size() && args[i].startsWith(QStringLiteral("--")); ++i) {
        const QString option = args[i];
        QString* target = option == QStringLiteral("--env-file")      ? &inv.envFile
                          : option == QStringLiteral("--phrase-file") ? &inv.phraseFile
                          : option == QStringLiteral("--prefs")       ? &inv.prefsFile
                          : option == QStringLiteral("--passphrase-file") ? &inv.passphraseFile
                                                                      : nullptr;
        if (!target)
            throw BadArguments("unknown option " + option.toStdString());
        if (i + 1 >= args.size())
            throw BadArguments(option.toStdString() + " needs a file");
        *target = args[++i];
    }
    if (i >= args.size())
        throw BadArguments(
            "no command (create, list, get, update, delete, counts, new-phrase, delivery-settings, recipients, "
            "beneficiaries or open-export)");
    inv.command = args[i];
    inv.arguments = args.mid(i + 1);
    if (inv.command == QStringLiteral("open-export")) {
        // Its option may follow the file, as the command reads best.
        for (qsizetype k = 0; k < inv.arguments.size();) {
            if (inv.arguments[k] != QStringLiteral("--passphrase-file")) {
                ++k;
                continue;
            }
            if (k + 1 >= inv.arguments.size())
                throw BadArguments("--passphrase-file needs a file");
            inv.passphraseFile = inv.arguments[k + 1];
            inv.arguments.remove(k, 2);
        }
        if (inv.arguments.size() != 1)
            throw BadArguments("open-export takes FILE --passphrase-file FILE");
        if (inv.passphraseFile.isEmpty())
            throw BadArguments("--passphrase-file is required");
        return inv;
    }
    if (!inv.passphraseFile.isEmpty())
        throw BadArguments("--passphrase-file belongs to open-export");

    const QHash<QString, QStringList> shapes = {
        {QStringLiteral("create"), {QStringLiteral("SECTION"), QStringLiteral("SCHEMA"), QStringLiteral("JSON")}},
        {QStringLiteral("list"), {QStringLiteral("SECTION")}},
        {QStringLiteral("get"), {QStringLiteral("ID")}},
        {QStringLiteral("update"), {QStringLiteral("ID"), QStringLiteral("JSON")}},
        {QStringLiteral("delete"), {QStringLiteral("ID")}},
        {QStringLiteral("counts"), {}},
        {QStringLiteral("new-phrase"), {}},
        {QStringLiteral("delivery-settings get"), {}},
        {QStringLiteral("delivery-settings set"), {QStringLiteral("JSON")}},
        {QStringLiteral("recipients list"), {}},
        {QStringLiteral("recipients add"), {QStringLiteral("PROFILE-JSON")}},
        {QStringLiteral("recipients revoke"), {QStringLiteral("ID")}},
        {QStringLiteral("recipients invite"), {QStringLiteral("ID")}},
        {QStringLiteral("beneficiaries list"), {}},
        {QStringLiteral("beneficiaries assign"), {QStringLiteral("ID"), QStringLiteral("JSON")}},
        {QStringLiteral("beneficiaries packages"), {}},
    };
    // The settings' and the recipients' commands are two words.
    if (inv.command == QStringLiteral("delivery-settings")) {
        if (inv.arguments.isEmpty())
            throw BadArguments("delivery-settings takes get or set JSON");
        inv.command += u' ' + inv.arguments.takeFirst();
    } else if (inv.command == QStringLiteral("recipients")) {
        if (inv.arguments.isEmpty())
            throw BadArguments("recipients takes list, add PROFILE-JSON, revoke ID or invite ID");
        inv.command += u' ' + inv.arguments.takeFirst();
    } else if (inv.command == QStringLiteral("beneficiaries")) {
        if (inv.arguments.isEmpty())
            throw BadArguments("beneficiaries takes list, assign ID JSON or packages");
        inv.command += u' ' + inv.arguments.takeFirst();
    }
    const auto shape = shapes.constFind(inv.command);
    if (shape == shapes.constEnd())
        throw BadArguments("unknown command " + quoted(inv.command));
    if (inv.arguments.size() != shape->size())
        throw BadArguments(inv.command.toStdString() + " takes "
                           + (shape->isEmpty() ? std::string("no arguments") : shape->join(u' ').toStdString()));
    if (inv.phraseFile.isEmpty())
        throw BadArguments("--phrase-file is required");

    if (inv.command == QStringLiteral("new-phrase")) {
        if (QFile::exists(inv.phraseFile))
            throw BadArguments("the phrase file " + inv.phraseFile.toStdString()
                               + " exists; new-phrase writes a new file only");
        return inv;
    }
    if (inv.command.startsWith(QStringLiteral("delivery-settings"))) {
        if (inv.prefsFile.isEmpty())
            throw BadArguments("--prefs is required");
        inv.phrase = phraseOf(inv.phraseFile);
        return inv;
    }
    if (inv.command == QStringLiteral("recipients add")) {
        inv.profile = profileOf(inv.arguments[0]);
    } else if (inv.command == QStringLiteral("recipients revoke") || inv.command == QStringLiteral("recipients invite")) {
        requireDesignationId(inv.arguments[0]);
    } else if (inv.command == QStringLiteral("recipients list")) {
    } else if (inv.command.startsWith(QStringLiteral("beneficiaries "))) {
        if (inv.prefsFile.isEmpty())
            throw BadArguments("--prefs is required");
        if (inv.command == QStringLiteral("beneficiaries assign")) {
            requireDesignationId(inv.arguments[0]);
            inv.assignment = assignmentOf(inv.arguments[0], inv.arguments[1]);
        }
    } else if (inv.command == QStringLiteral("create")) {
        requireSection(inv.arguments[0]);
        if (!schemaBySlug(inv.arguments[1]))
            throw BadArguments("unknown schema " + quoted(inv.arguments[1]));
        inv.data = entryDataOf(inv.arguments[2]);
    } else if (inv.command == QStringLiteral("list")) {
        requireSection(inv.arguments[0]);
    } else if (inv.command != QStringLiteral("counts")) {
        requireId(inv.arguments[0]);
        if (inv.command == QStringLiteral("update"))
            inv.data = entryDataOf(inv.arguments[1]);
    }
    if (inv.envFile.isEmpty())
        throw BadArguments("--env-file is required");
    try {
        inv.env = tools::ServicesEnv::read(inv.envFile);
    } catch (const std::invalid_argument& e) {
        throw BadArguments(e.what());
    }
    inv.phrase = phraseOf(inv.phraseFile);
    return inv;
}

// The entry's id, section and flags, then its stored payload in its own key order.
std::string entryLine(const VaultEntry& entry)
{
    Json line;
    line["id"] = entry.id.toStdString();
    line["sectionId"] = entry.sectionId.toStdString();
    line["restrictedPostDeath"] = entry.restrictedPostDeath;
    line["destroyOnDeath"] = entry.destroyOnDeath;
    const QByteArray payload = encodeEntryPayload(entry);
    const Json stored = Json::parse(payload.begin(), payload.end());
    for (const auto& [key, value] : stored.items())
        line[key] = value;
    return line.dump();
}

// The value of the schema's title field, or the fallback when the data lacks it.
QString titleOf(const QString& schemaSlug, const EntryData& data, const QString& fallback)
{
    const EntrySchemaPtr schema = schemaBySlug(schemaSlug);
    if (schema && data.contains(schema->titleFieldKey))
        return data.value(schema->titleFieldKey);
    return fallback;
}

void writeNewPhraseFile(const QString& path, const QString& phrase)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        throw BadArguments("cannot create the phrase file " + path.toStdString());
    QByteArray text = phrase.toUtf8() + '\n';
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    wipeBytes(text);
    if (::close(fd) != 0 || !written)
        throw std::runtime_error("cannot write the phrase file " + path.toStdString());
}

QCoro::Task<int> newPhrase(CoreLib& core, Invocation& inv)
{
    const auto master = co_await bindings::onboarding::generateMasterSecret(core);
    QString phrase = co_await bindings::onboarding::masterRecoveryPhrase(core, *master);
    writeNewPhraseFile(inv.phraseFile, phrase);
    tools::wipeText(phrase);
    const tools::VaultOwner owner = co_await tools::vaultOwner(*master);
    std::cout << owner.userId.toStdString() << '\n';
    co_return 0;
}

// The settings in the preference file, as the owner's session reads and
// writes them.
QCoro::Task<void> runDeliverySettings(CoreLib& core, const tools::VaultOwner& owner, const Invocation& inv)
{
    const std::unique_ptr<PreferenceStore> prefs = co_await PreferenceStore::open(inv.prefsFile);
    SystemClock clock;
    const auto store = std::make_shared<DeliverySettingsStore>(
        *prefs, clock, owner.keys, detail::userIdToEd25519Pub(owner.userId), bindings::vault::sealItemFn(core),
        bindings::vault::openItemFn(core));
    if (inv.command == QStringLiteral("delivery-settings get")) {
        const std::optional<DeliverySettings> stored = co_await store->read();
        std::cout << encodeDeliverySettings(stored.value_or(defaultDeliverySettings())).toStdString() << '\n';
    } else {
        DeliverySettings settings = decodeDeliverySettings(inv.arguments[0]);
        co_await store->persist(std::move(settings));
        co_await prefs->flush();
    }
}

QCoro::Task<void> runCommand(VaultRepository& repository, const Invocation& inv)
{
    const QString& command = inv.command;
    // Arguments of awaited calls are named values: GCC 12 may destroy a
    // temporary of a co_await expression twice.
    if (command == QStringLiteral("create")) {
        const QString& schema = inv.arguments[1];
        NewVaultEntry fresh{schema, inv.arguments[0], titleOf(schema, inv.data, QString()), inv.data, {}};
        const VaultEntry made = co_await repository.create(std::move(fresh));
        std::cout << made.id.toStdString() << '\n';
    } else if (command == QStringLiteral("list")) {
        const SectionListing listing = co_await repository.entriesForSection(inv.arguments[0]);
        for (const VaultEntry& entry : listing.entries)
            std::cout << entryLine(entry) << '\n';
        std::cout << Json{{"skipped", listing.skipped}}.dump() << '\n';
    } else if (command == QStringLiteral("get") || command == QStringLiteral("update")) {
        const QString& id = inv.arguments[0];
        std::optional<VaultEntry> entry = co_await repository.entryById(id);
        if (!entry)
            throw VaultStateError(QStringLiteral("No entry with id ") + id);
        if (command == QStringLiteral("update")) {
            QList<AttachmentRef> attachments = entry->attachments;
            EntryData data = inv.data;
            QString title = titleOf(entry->schemaSlug, inv.data, entry->title);
            entry = co_await repository.update(id, std::move(attachments), std::move(data), std::move(title));
        }
        std::cout << entryLine(*entry) << '\n';
    } else if (command == QStringLiteral("delete")) {
        co_await repository.remove(inv.arguments[0]);
    } else if (command == QStringLiteral("counts")) {
        const QHash<QString, int> counts = co_await repository.sectionCounts();
        Json line = Json::object();
        for (const VaultSection& section : vaultSections())
            line[section.id.toStdString()] = counts.value(section.id);
        std::cout << line.dump() << '\n';
    }
}

const char* statusName(RecipientStatus status)
{
    switch (status) {
    case RecipientStatus::accepted:
        return "accepted";
    case RecipientStatus::revoked:
        return "revoked";
    case RecipientStatus::pending:
        break;
    }
    return "pending";
}

std::string recipientLine(const Recipient& r)
{
    Json line;
    line["id"] = r.id;
    line["status"] = statusName(r.status);
    line["decrypted"] = r.decrypted;
    line["name"] = r.name.toStdString();
    line["email"] = r.email.toStdString();
    line["relationship"] = r.relationship.toStdString();
    line["phone"] = r.phone.toStdString();
    line["preferredLanguage"] = r.preferredLanguage.toStdString();
    line["role"] = r.role.toStdString();
    line["notes"] = r.notes.toStdString();
    line["consentReceived"] = r.consentReceived;
    line["consentDate"] = r.consentDate.toStdString();
    line["jurisdictionNotes"] = r.jurisdictionNotes.toStdString();
    line["localCounselConfirmationRequired"] = r.localCounselConfirmationRequired;
    return line.dump();
}

QCoro::Task<void> runRecipients(RecipientsRepository& repository, const Invocation& inv)
{
    const QString& command = inv.command;
    if (command == QStringLiteral("recipients list")) {
        const QList<Recipient> recipients = co_await repository.list();
        for (const Recipient& r : recipients)
            std::cout << recipientLine(r) << '\n';
    } else if (command == QStringLiteral("recipients add")) {
        RecipientProfile profile = inv.profile;
        const AddRecipientResult added = co_await repository.add(std::move(profile));
        std::cout << Json{{"id", added.id}, {"isNewAdded", added.isNewAdded}}.dump() << '\n';
    } else if (command == QStringLiteral("recipients revoke")) {
        co_await repository.revoke(inv.arguments[0].toLongLong());
    } else if (command == QStringLiteral("recipients invite")) {
        // The invitation goes out with the profile as the service holds it.
        co_await repository.list();
        co_await repository.resendInvite(inv.arguments[0].toLongLong());
    }
}

std::string beneficiaryLine(const BeneficiaryRow& row)
{
    static const char* const statuses[] = {"notInvited", "sent", "registered", "revoked", "expired"};
    Json sections = Json::array();
    for (const QString& id : row.sectionIds)
        sections.push_back(id.toStdString());
    return Json{{"id", row.beneficiary.id.toStdString()},
                {"name", row.beneficiary.displayName.toStdString()},
                {"relationship", row.beneficiary.relationship.toStdString()},
                {"status", statuses[int(row.beneficiary.status)]},
                {"sections", sections},
                {"removed", row.removed}}
        .dump();
}

// The beneficiaries' commands, through the application's inheritance service
// (its assignments in the scope's preference file).
QCoro::Task<void> runBeneficiaries(AppScope& scope, const Invocation& inv)
{
    const std::shared_ptr<InheritanceService> service = scope.feature<BeneficiariesScope>().inheritanceService();
    const QList<Beneficiary> live = co_await service->beneficiaries();
    if (inv.command == QStringLiteral("beneficiaries list")) {
        const QList<BeneficiaryAssignment> assignments = co_await service->assignments();
        for (const BeneficiaryRow& row : beneficiaryRows(live, assignments))
            std::cout << beneficiaryLine(row) << '\n';
    } else if (inv.command == QStringLiteral("beneficiaries assign")) {
        BeneficiaryAssignment assignment = inv.assignment;
        const auto found = std::find_if(live.cbegin(), live.cend(),
                                        [&](const Beneficiary& b) { return b.id == assignment.beneficiaryId; });
        if (found == live.cend() && !assignment.sectionIds.isEmpty())
            throw VaultStateError(QStringLiteral("No recipient with id ") + assignment.beneficiaryId);
        if (found != live.cend())
            assignment.name = found->displayName;
        co_await service->saveAssignment(std::move(assignment));
        co_await scope.registry().get<PreferenceStore>().flush();
    } else if (inv.command == QStringLiteral("beneficiaries packages")) {
        const QList<BeneficiaryAssignment> assignments = co_await service->assignments();
        const std::shared_ptr<RecipientsRepository> recipients = scope.feature<RecipientsScope>().recipientsRepository();
        const QList<Recipient> listed = co_await recipients->list();
        const std::shared_ptr<VaultRepository> repository = scope.feature<VaultScope>().repository();
        const LegacyPreviewEstate estate = co_await loadLegacyPreviewEstate(repository);
        const SectionEntries entries = packageEntriesOf(estate);
        for (const ReleasePackage& p : releasePackagesFor(listed, QStringLiteral("(encrypted)"), assignments, entries)) {
            Json items = Json::array();
            for (const QString& title : p.items)
                items.push_back(title.toStdString());
            std::cout << Json{{"name", p.recipientName.toStdString()},
                              {"registered", p.status == ReleaseRecipientStatus::registered},
                              {"sections", p.sectionCount},
                              {"itemCount", p.itemCount},
                              {"items", items}}
                             .dump()
                      << '\n';
        }
    }
}

// A file's bytes, or arguments that cannot run when it does not read.
QByteArray fileBytes(const QString& path, const char* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BadArguments(std::string("cannot read the ") + what + " " + path.toStdString());
    return file.readAll();
}

QCoro::Task<int> openExport(CoreLib& core, const Invocation& inv)
{
    const QByteArray encrypted = fileBytes(inv.arguments[0], "export file");
    QByteArray secret = fileBytes(inv.passphraseFile, "passphrase file");
    if (secret.endsWith("\r\n"))
        secret.chop(2);
    else if (secret.endsWith('\n'))
        secret.chop(1);
    QString passphrase = QString::fromUtf8(secret);
    wipeBytes(secret);
    // Opening reads no vault: the service stands over the locked repository.
    const std::shared_ptr<Clock> clock = systemClock();
    const auto service = std::make_shared<VaultExportService>(std::make_shared<LockedVaultRepository>(), nullptr,
                                                              *clock, corePrimitives(core));
    QCoro::Task<QByteArray> opening = service->openEncryptedExport(encrypted, std::move(passphrase));
    const QByteArray json = co_await std::move(opening);
    std::cout.write(json.constData(), json.size());
    std::cout << std::endl;
    co_return 0;
}

QCoro::Task<int> run(Invocation inv)
{
    const std::shared_ptr<CoreLib> core = co_await bindNativeCore();
    if (inv.command == QStringLiteral("open-export")) {
        QCoro::Task<int> opening = openExport(*core, inv);
        co_return co_await std::move(opening);
    }
    if (inv.command == QStringLiteral("new-phrase"))
        co_return co_await newPhrase(*core, inv);

    std::optional<tools::VaultOwner> restored;
    try {
        restored = co_await tools::ownerOfPhrase(*core, std::move(inv.phrase), inv.phraseFile);
    } catch (const std::invalid_argument& e) {
        throw BadArguments(e.what());
    }
    const tools::VaultOwner owner = *std::move(restored);
    if (inv.command.startsWith(QStringLiteral("delivery-settings"))) {
        co_await runDeliverySettings(*core, owner, inv);
        co_return 0;
    }
    const QString token = co_await tools::controlToken(inv.env, owner.userId);
    std::unique_ptr<PreferenceStore> prefs;
    if (inv.command.startsWith(QStringLiteral("beneficiaries ")))
        prefs = co_await PreferenceStore::open(inv.prefsFile);
    const std::unique_ptr<AppScope> scope = tools::unlockedScope(core, inv.env, owner, token, std::move(prefs));
    std::exception_ptr failure;
    try {
        if (inv.command.startsWith(QStringLiteral("beneficiaries "))) {
            co_await runBeneficiaries(*scope, inv);
        } else if (inv.command.startsWith(QStringLiteral("recipients "))) {
            const std::shared_ptr<RecipientsRepository> recipients =
                scope->feature<RecipientsScope>().recipientsRepository();
            co_await runRecipients(*recipients, inv);
        } else {
            const std::shared_ptr<VaultRepository> repository = scope->feature<VaultScope>().repository();
            co_await runCommand(*repository, inv);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await tools::closeSession(*scope);
    if (failure)
        std::rethrow_exception(failure);
    co_return 0;
}

} // namespace

int main(int argc, char** argv)
{
    setApplicationNames();
    QCoreApplication app(argc, argv);
    try {
        return syncWait(run(parse(app.arguments())));
    } catch (const BadArguments& e) {
        std::cerr << "tav_vault: " << e.what() << std::endl;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
