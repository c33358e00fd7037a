/*
 * Collects the vault's entries into one JSON document and derives the CSV and the summary from it.
 * buildExportJson reads the sections, downloads attachment bytes if asked and serializes the
 * result; the other two forms parse that JSON again and print it. Encryption is a separate step
 * over finished bytes: the passphrase and a fresh salt give a key, the header naming the salt is
 * authenticated along with the content, and both go into an envelope that openEncryptedExport
 * takes apart again. Building can be cancelled between its awaits.
 */
#include "vaultdata/export/vault_export_service.h"

#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/export/encrypted_export_header.h"
#include "vaultdata/models.h"
#include "vaultdata/vault_repository.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// Only scales the progress value. The sections read come from vaultSections(), so this must equal
// their number for progress to reach its planned share.
constexpr int kSectionCount = 8;
// Written into each new envelope and demanded on opening, so changing it makes openEncryptedExport
// refuse files written before.
constexpr std::uint8_t kEnvelopeAlgorithm = 1;

std::string utf8(const QString& text) { return text.toStdString(); }

void throwIfCancelled(const VaultExportCancelToken& token)
{
    // Cancelling is cooperative: the token is looked at only between steps, so a read or download
    // already running finishes first.
    if (token.isCancelled())
        throw VaultExportCancelled();
}

void report(const ExportProgress& progress, double fraction)
{
    if (progress)
        progress(fraction);
}

// An instant in UTC as the document writes it: milliseconds always,
// microseconds when they are not zero, then "Z".
QString utcIsoText(std::int64_t microsSinceEpoch)
{
    constexpr std::int64_t perDay = 86'400'000'000LL;
    std::int64_t days = microsSinceEpoch / perDay;
    std::int64_t ofDay = microsSinceEpoch % perDay;
    // Division rounds toward zero, so instants before 1970 leave a negative remainder. For -1 the
    // day is 0 and the remainder -1; this turns them into day -1 and 86,399,999,999, the last
    // microsecond of 1969.
    if (ofDay < 0) {
        ofDay += perDay;
        --days;
    }
    // LocalDateTime serves only as a formatter here: the day and time were computed in UTC, and
    // the "Z" says so.
    return LocalDateTime(QDate(1970, 1, 1).addDays(days), ofDay).toIsoString() + u'Z';
}

Json attachmentJson(const AttachmentRef& ref, const QHash<QString, QByteArray>& collected)
{
    Json json = Json::object();
    json["id"] = utf8(ref.id);
    json["fileName"] = utf8(ref.fileName);
    json["sizeBytes"] = ref.sizeBytes;
    json["mimeType"] = ref.mimeType ? Json(utf8(*ref.mimeType)) : Json(nullptr);
    // The values in `collected` are already Base64. Without one for this id the member is left out
    // altogether, whereas an unknown MIME type is written as null.
    if (const auto it = collected.constFind(ref.id); it != collected.constEnd())
        json["bytesBase64"] = it->toStdString();
    return json;
}

Json entryJson(const VaultEntry& entry, const QHash<QString, QByteArray>& collected)
{
    Json json = Json::object();
    json["id"] = utf8(entry.id);
    json["sectionId"] = utf8(entry.sectionId);
    json["schemaSlug"] = utf8(entry.schemaSlug);
    json["title"] = utf8(entry.title);
    Json data = Json::object();
    for (const QString& key : entry.data.keys())
        data[utf8(key)] = utf8(entry.data.value(key));
    json["data"] = std::move(data);
    Json attachments = Json::array();
    for (const AttachmentRef& ref : entry.attachments)
        attachments.push_back(attachmentJson(ref, collected));
    json["attachments"] = std::move(attachments);
    // These two get no "Z", unlike exportedAt, so a reader of the document must not treat them as
    // UTC.
    json["createdAt"] = utf8(entry.createdAt.toIsoString());
    json["updatedAt"] = utf8(entry.updatedAt.toIsoString());
    return json;
}

// ---- printing the decoded document ----

// A value inside a list or a map: null prints as "null" there.
std::string nestedText(const Json& value);

// A value as the CSV and the summary print it: a text as itself, a flag as
// true or false, a list as "[a, b]", a map as "{k: v, …}"; `absent` for null.
std::string valueText(const Json& value, const char* absent)
{
    switch (value.type()) {
    case Json::value_t::null:
        return absent;
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::array: {
        std::string text = "[";
        bool first = true;
        for (const Json& item : value) {
            if (!first)
                text += ", ";
            first = false;
            text += nestedText(item);
        }
        return text + "]";
    }
    case Json::value_t::object: {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first)
                text += ", ";
            first = false;
            text += key + ": " + nestedText(item);
        }
        return text + "}";
    }
    default:
        // Numbers end up here and print as JSON writes them.
        return value.dump();
    }
}

// Calls valueText and is called by it, which walks nested values to any depth. A null directly in
// a CSV cell is blank, but the list ["a", null] prints as "[a, null]".
std::string nestedText(const Json& value) { return valueText(value, "null"); }

// A spreadsheet reads a cell that begins so as a formula (or, after a tab or
// a carriage return, as one once trimmed); the apostrophe makes it text.
std::string inertCell(const std::string& text)
{
    // For example, "=1+1" becomes "'=1+1". A negative number such as "-5" gets the apostrophe too,
    // since only the first character is looked at.
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos ? "'" + text
                                                                                                      : text;
}

std::string csvCell(const std::string& value)
{
    // The apostrophe goes in before quoting, so that it lands inside the quotes as part of the
    // cell. The text =A,"b" becomes '=A,"b" and is then written as "'=A,""b""".
    const std::string text = inertCell(value);
    if (text.find_first_of("\",\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// A missing key, a null value and a parent that is not an object all give the same static null, so
// lookups can be chained without checks. Otherwise the reference points into `object`, which must
// outlive it; don't pass a temporary.
const Json& member(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The items of a list member; none when it is missing or not a list.
const Json& listMember(const Json& object, const char* key)
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const Json empty = Json::array();
    const Json& value = member(object, key);
    return value.is_array() ? value : empty;
}

std::string attachmentLabel(const Json& attachment)
{
    // A file "will.pdf" of 2048 bytes gives "will.pdf (2048 bytes)". Missing members leave their
    // place blank.
    return valueText(member(attachment, "fileName"), "") + " (" + valueText(member(attachment, "sizeBytes"), "")
        + " bytes)";
}

// Cells are escaped here and nowhere else, so callers pass raw text and must not quote it
// themselves.
class CsvWriter {
public:
    void row(std::initializer_list<std::string> cells)
    {
        bool first = true;
        for (const std::string& cell : cells) {
            if (!first)
                m_text += ',';
            first = false;
            m_text += csvCell(cell);
        }
        m_text += '\n';
    }
    QByteArray bytes() const { return QByteArray::fromStdString(m_text); }

private:
    std::string m_text;
};

// Lays the document out in long form: one row for each data field and one for each attachment,
// with the entry's six columns repeated. An entry with 3 fields and 2 attachments gives 5 rows;
// one with neither gives no row.
QByteArray csvOf(const Json& document)
{
    CsvWriter csv;
    csv.row({"sectionId", "entryId", "title", "schemaSlug", "createdAt", "updatedAt", "field", "value"});
    for (const Json& entry : listMember(document, "entries")) {
        const auto cell = [&entry](const char* key) { return valueText(member(entry, key), ""); };
        const std::string section = cell("sectionId"), id = cell("id"), title = cell("title"),
                          slug = cell("schemaSlug"), created = cell("createdAt"), updated = cell("updatedAt");
        const Json& data = member(entry, "data");
        if (data.is_object())
            for (const auto& [key, value] : data.items())
                csv.row({section, id, title, slug, created, updated, key, valueText(value, "")});
        for (const Json& attachment : listMember(entry, "attachments"))
            csv.row({section, id, title, slug, created, updated, "attachment", attachmentLabel(attachment)});
    }
    const Json& business = member(document, "pelloryPro");
    // The member exists only if a business part was given to buildExportJson, so its absence skips
    // the whole block.
    if (!business.is_null()) {
        // Business rows reuse the eight columns: the kind stands in the section column and the
        // columns without a counterpart stay blank. The id fills its column and also gets a row of
        // its own, because it is one of the record's members.
        const auto records = [&csv](const Json& list, const char* kind) {
            for (const Json& record : list) {
                if (!record.is_object())
                    continue;
                const std::string id = valueText(member(record, "id"), "");
                for (const auto& [key, value] : record.items())
                    csv.row({kind, id, "", "", "", "", key, valueText(value, "")});
            }
        };
        records(listMember(business, "businessVaults"), "pellory_pro:business");
        records(listMember(business, "businessRecipients"), "pellory_pro:recipient");
        const Json& sections = member(business, "sections");
        // A draft can have any shape, so it goes into one cell as JSON, and csvCell doubles the
        // quotes it contains.
        if (sections.is_object())
            for (const auto& [slug, draft] : sections.items())
                csv.row({"pellory_pro:section", slug, "", "", "", "", "draft", draft.dump()});
        // Written whenever there is a business part; without delivery rules the value is the text
        // "null".
        csv.row({"pellory_pro:delivery", "", "", "", "", "", "rules", member(business, "deliveryRules").dump()});
    }
    return csv.bytes();
}

// A text from the document as one line of the summary: line breaks, tabs and
// the backslash as "\n", "\r", "\t", "\\", other control characters (C0,
// DEL, C1) as "\u" and four hex digits. UTF-8 stays as it is.
std::string summaryText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto hex = [&out](unsigned code) {
        char digits[7];
        std::snprintf(digits, sizeof digits, "\\u%04x", code);
        out += digits;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because bytes of 0x80 and above could be negative as plain char and would then
        // pass the "below 0x20" test.
        const auto c = static_cast<unsigned char>(text[i]);
        // `continue` leaves the switch and goes on with the next byte, so a character handled here
        // skips the tests below. Escaping the backslash itself keeps a typed "\n" apart from a
        // real line break.
        switch (c) {
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\\': out += "\\\\"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            // UTF-8 encodes the C1 controls as 0xc2 followed by 0x80 to 0x9f, and the second byte
            // equals the code point: 0xc2 0x85 is U+0085. The branch below therefore prints that
            // byte and steps past it. Other pairs that start with 0xc2 are copied unchanged.
            hex(c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            hex(static_cast<unsigned char>(text[++i])); // U+0080 to U+009F
        } else {
            out += char(c);
        }
    }
    return out;
}

// Text from the document passes through summaryText before it reaches `line`, so a title or value
// with line breaks cannot start a line of its own and pass for a heading or another field.
QByteArray summaryOf(const Json& document)
{
    std::string text;
    const auto line = [&text](const std::string& content) { text += content + '\n'; };
    // Unlike in the CSV, a missing or null value shows as "null" here instead of a blank.
    const auto print = [](const Json& value) { return summaryText(valueText(value, "null")); };
    line("Testavia vault export (summary)");
    line("Exported at: " + print(member(document, "exportedAt")));
    line("Entries: " + print(member(document, "entryCount")));
    line("");
    for (const Json& entry : listMember(document, "entries")) {
        line("\u2014 " + print(member(entry, "title")));
        line("  Section: " + print(member(entry, "sectionId")));
        line("  Updated: " + print(member(entry, "updatedAt")));
        const Json& data = member(entry, "data");
        if (data.is_object())
            for (const auto& [key, value] : data.items())
                line("  " + summaryText(key) + ": " + print(value));
        for (const Json& attachment : listMember(entry, "attachments"))
            line("  Attachment: " + summaryText(attachmentLabel(attachment)));
        line("");
    }
    const Json& business = member(document, "pelloryPro");
    if (!business.is_null()) {
        line("=== Pellory Pro (business) ===");
        line("");
        // The heading is printed even for a record that is not an object, which the CSV skips.
        const auto records = [&](const Json& list, const char* heading) {
            for (const Json& record : list) {
                line(heading);
                if (record.is_object())
                    for (const auto& [key, value] : record.items())
                        line("  " + summaryText(key) + ": " + print(value));
            }
        };
        records(listMember(business, "businessVaults"), "- Business vault");
        records(listMember(business, "businessRecipients"), "- Business recipient");
        const Json& sections = member(business, "sections");
        if (sections.is_object() && !sections.empty()) {
            line("- Business sections:");
            // The draft is already JSON text, so its backslashes are doubled here: a line break
            // inside a draft shows as "\\n" with two backslashes.
            for (const auto& [slug, draft] : sections.items())
                line("  " + summaryText(slug) + ": " + summaryText(draft.dump()));
        }
        line("- Delivery rules: " + summaryText(member(business, "deliveryRules").dump()));
        line("");
    }
    return QByteArray::fromStdString(text);
}

// ---- the encrypted file ----

// Overwrites every byte of a buffer, the copies that share it included, then
// lets it go. Only the export's own secrets go through here.
void overwrite(QByteArray& bytes) noexcept
{
    // Buffers without a heap block of their own, such as literals, may lie in read-only memory and
    // are skipped. constData is used because data() would detach a shared buffer and only the new
    // copy would be zeroed; volatile keeps the compiler from dropping the writes. Since sharers
    // see the zeros too, call this only when no running operation still reads the buffer.
    if (!bytes.isEmpty() && bytes.data_ptr().isMutable()) {
        volatile char* p = const_cast<char*>(bytes.constData());
        for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
            p[i] = 0;
    }
    bytes.clear();
}

} // namespace

// The pipeline may be null, and exports then carry no attachment bytes. The clock is only
// referenced and must outlive the service; the primitives are needed for encrypting and opening.
VaultExportService::VaultExportService(std::shared_ptr<VaultRepository> repository,
                                       std::shared_ptr<AttachmentPipeline> pipeline, Clock& clock,
                                       std::shared_ptr<ExportPrimitives> primitives)
    : m_repository(std::move(repository)), m_pipeline(std::move(pipeline)), m_clock(clock),
      m_primitives(std::move(primitives))
{
}

QCoro::Task<QByteArray> VaultExportService::buildExportJson(VaultExportCancelToken token,
                                                            std::optional<BusinessPart> businessPart,
                                                            ExportProgress progress, ExportOptions options)
{
    // Holds the service alive while the coroutine is suspended. The service must therefore be
    // owned by a shared_ptr, or shared_from_this throws.
    const auto keepAlive = shared_from_this();
    const bool withBytes = options.includeAttachmentBytes && m_pipeline;
    // Reading sections fills the first half if downloads follow, otherwise nearly all; the final
    // 1.0 is kept for the finished document.
    const double sectionShare = withBytes ? 0.5 : 0.95;

    QList<VaultEntry> entries;
    int read = 0;
    for (const VaultSection& section : vaultSections()) {
        throwIfCancelled(token);
        const SectionListing listing = co_await m_repository->entriesForSection(section.id);
        entries += listing.entries;
        // With downloads to come, the third section reports 3 / 8 * 0.5 = 0.1875; without them 3 /
        // 8 * 0.95 = 0.35625.
        report(progress, double(++read) / kSectionCount * sectionShare);
    }
    // Newest first. The stable sort keeps entries with equal times in the order in which they were
    // read, so the same vault gives the same order each time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VaultEntry& a, const VaultEntry& b) { return a.updatedAt > b.updatedAt; });

    QHash<QString, QByteArray> collected; // attachment id -> its bytes in Base64
    if (withBytes) {
        QList<AttachmentRef> refs;
        for (const VaultEntry& entry : std::as_const(entries))
            refs += entry.attachments;
        // One download at a time, so a cancel takes effect after the current file and a failed
        // download ends the export. With no attachments the loop is skipped, and the division by
        // refs.size() never meets zero.
        for (qsizetype done = 0; done < refs.size();) {
            throwIfCancelled(token);
            const QByteArray bytes = co_await m_pipeline->download(refs[done]);
            collected.insert(refs[done].id, bytes.toBase64());
            ++done;
            // Maps downloads onto 0.5 to 0.95: the first of four gives 0.25 * 0.45 + 0.5 = 0.6125.
            report(progress, double(done) / double(refs.size()) * 0.45 + 0.5);
        }
    }
    // The last point where a cancel counts; nothing below waits, so the document is then finished.
    // It also catches a cancel made during the last read or download.
    throwIfCancelled(token);

    Json document = Json::object();
    document["format"] = "testavia-vault-export";
    document["version"] = 1;
    document["exportedAt"] = utf8(utcIsoText(m_clock.nowMicros()));
    document["entryCount"] = entries.size();
    Json list = Json::array();
    for (const VaultEntry& entry : std::as_const(entries))
        list.push_back(entryJson(entry, collected));
    document["entries"] = std::move(list);
    // Left out when there is no business part, which is how the printers know to skip that block.
    if (businessPart)
        document["pelloryPro"] = std::move(*businessPart);
    report(progress, 1.0);
    co_return QByteArray::fromStdString(document.dump());
}

QCoro::Task<nlohmann::ordered_json> VaultExportService::decodedDocument(VaultExportCancelToken token,
                                                                      std::optional<BusinessPart> businessPart,
                                                                      ExportProgress progress)
{
    // Going through the serialized bytes makes the CSV and the summary print what the JSON export
    // contains, with its text forms of times. The callers keep the service alive during this
    // await.
    const QByteArray bytes = co_await buildExportJson(std::move(token), std::move(businessPart), std::move(progress));
    co_return Json::parse(bytes.constBegin(), bytes.constEnd());
}

QCoro::Task<QByteArray> VaultExportService::buildCsv(VaultExportCancelToken token,
                                                     std::optional<BusinessPart> businessPart, ExportProgress progress)
{
    const auto keepAlive = shared_from_this();
    // Progress and cancelling belong to the JSON build inside this call; laying out the table runs
    // afterwards in one go.
    co_return csvOf(co_await decodedDocument(std::move(token), std::move(businessPart), std::move(progress)));
}

QCoro::Task<QByteArray> VaultExportService::buildSummary(VaultExportCancelToken token,
                                                         std::optional<BusinessPart> businessPart,
                                                         ExportProgress progress)
{
    const auto keepAlive = shared_from_this();
    co_return summaryOf(co_await decodedDocument(std::move(token), std::move(businessPart), std::move(progress)));
}

QCoro::Task<QByteArray> VaultExportService::encryptExport(QByteArray plain, QString passphrase) const
{
    // The passphrase is its own confirmation: only its strength is asked here.
    if (const auto problem = devicePassphraseProblem(passphrase, passphrase))
        throw WeakExportPassphraseException(*problem);
    // A local share, so that nothing after the first await reads the service, which this coroutine
    // does not keep alive.
    const std::shared_ptr<ExportPrimitives> primitives = m_primitives;
    // Drawn anew for each export, so the same passphrase gives a different key each time. It is no
    // secret and travels in the header.
    const QByteArray salt = primitives->randomBytes(kEncryptedExportSaltBytes);
    // The same bytes serve as associated data for the seal and as the envelope's header; if they
    // differed, the file could not be opened.
    const QByteArray header = encryptedExportHeader(salt);
    QByteArray secret = passphrase.toUtf8();
    QByteArray key;
    QByteArray envelope;
    std::exception_ptr failure;
    try {
        key = co_await primitives->argon2Id(secret, salt);
        // Wiped as soon as the key exists, and only after the await, because the derivation may
        // share this buffer.
        overwrite(secret);
        QByteArray sealed = co_await primitives->aeadSeal(key, header, std::move(plain));
        envelope = co_await primitives->envelopeSerialize(kEnvelopeAlgorithm, header, std::move(sealed));
    } catch (...) {
        // Kept instead of rethrown here, so that success and failure run through the same wiping
        // below.
        failure = std::current_exception();
    }
    overwrite(key);
    // Does nothing if the secret was already wiped above; it matters when the key derivation
    // failed.
    overwrite(secret);
    if (failure)
        std::rethrow_exception(failure);
    co_return envelope;
}

QCoro::Task<QByteArray> VaultExportService::openEncryptedExport(QByteArray encrypted, QString passphrase) const
{
    const std::shared_ptr<ExportPrimitives> primitives = m_primitives;
    QByteArray secret = passphrase.toUtf8();
    QByteArray key;
    QByteArray plain;
    // A flag of its own, because an empty `plain` may also be the correct content of an export.
    bool opened = false;
    try {
        const EnvelopeParts parts = co_await primitives->envelopeParse(std::move(encrypted));
        // The header and algorithm are checked before the costly key derivation, so a file of
        // another kind is turned away without it.
        if (const std::optional<QByteArray> salt = encryptedExportSalt(parts.aad);
            salt && parts.algorithm == kEnvelopeAlgorithm) {
            key = co_await primitives->argon2Id(secret, *salt);
            overwrite(secret);
            // The associated data is the header exactly as found in the envelope, not one rebuilt
            // from the salt, because authentication covers its bytes.
            plain = co_await primitives->aeadOpen(key, parts.aad, parts.body);
            opened = true;
        }
    } catch (const std::exception&) {
        // Reported below as one failure, whatever part did not open.
    }
    overwrite(key);
    overwrite(secret);
    // A wrong passphrase, a damaged file and a foreign format give the same exception, so callers
    // cannot tell them apart.
    if (!opened)
        throw EncryptedExportException();
    co_return plain;
}

QString VaultExportService::fileStem() const
{
    // The clock is read on each call, so two calls around midnight can give different names; keep
    // the result if several uses must agree.
    const QDate today = LocalDateTime::fromEpochMicros(m_clock.nowMicros()).date();
    return QStringLiteral("testavia-export-") + today.toString(QStringLiteral("yyyy-MM-dd"));
}

QString VaultExportService::fileName(bool encrypted) const
{
    // The double ending keeps the inner format visible: removing ".enc" gives the name of the
    // plain file.
    return fileStem() + (encrypted ? QStringLiteral(".json.enc") : QStringLiteral(".json"));
}

} // namespace tav
