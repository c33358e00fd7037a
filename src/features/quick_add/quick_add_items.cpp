/*
 * Turns pasted or typed text into personal vault records, one for each line that is not blank. The
 * free functions split the text, name the sections and build the records; the model holds the
 * text, section and language for the page and uses them. setText() keeps the count behind the
 * labels current, and commit() splits the text again and hands the records to the demo surface
 * store, which componentComplete() must have found first.
 */
#include "features/quick_add/quick_add_items.h"

#include "core/scope_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QQmlEngine>

namespace tav {

namespace {

// The text between two breaks without a CR that ends it.
QStringView piece(QStringView text, qsizetype from, qsizetype to)
{
    if (to > from && text[to - 1] == u'\r')
        --to;
    return text.sliced(from, to - from).trimmed();
}

// Visits the trimmed lines in order and skips blank ones. For "a\r\n\n b " the pieces are "a", ""
// and "b", so visit runs twice. The views point into the caller's text, so a visitor that keeps a
// line must copy it.
template <typename Visit>
void forEachLine(QStringView text, Visit visit)
{
    qsizetype from = 0;
    // The bound includes text.size(), where a last piece may be empty; stepping to + 1 past the
    // end then stops the loop, also for an empty text.
    while (from <= text.size()) {
        qsizetype to = text.indexOf(u'\n', from);
        if (to < 0)
            to = text.size();
        const QStringView line = piece(text, from, to);
        if (!line.isEmpty())
            visit(line);
        from = to + 1;
    }
}

struct SectionKey {
    const char16_t* id;
    const char* messageKey;
};

// The ids are written into the records as sectionId, while the message keys only choose the label.
// The order is the order of the section list.
const SectionKey kSections[] = {
    {u"home-possessions", "quickAddSectionHomePossessions"},
    {u"assets-digital-access", "quickAddSectionAssetsDigitalAccess"},
    {u"personal-identification", "quickAddSectionPersonalIdentification"},
    {u"family-beneficiaries", "quickAddSectionFamilyBeneficiaries"},
    {u"memories-personal-notes", "quickAddSectionMemoriesNotes"},
};

} // namespace

QStringList quickAddLines(QStringView text)
{
    QStringList lines;
    forEachLine(text, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

// Shares the splitting with quickAddLines(), so the count shown equals the number of records a
// commit makes.
qsizetype quickAddLineCount(QStringView text)
{
    qsizetype count = 0;
    forEachLine(text, [&](QStringView) { ++count; });
    return count;
}

const QStringList& quickAddSectionIds()
{
    static const QStringList ids = [] {
        QStringList out;
        for (const SectionKey& s : kSections)
            out.append(QString::fromUtf16(s.id));
        return out;
    }();
    return ids;
}

QString quickAddSectionLabel(const AppLocalizations& messages, const QString& sectionId)
{
    for (const SectionKey& s : kSections)
        if (sectionId == QStringView(s.id))
            return messages.text(QString::fromLatin1(s.messageKey));
    // An unknown id is shown as it is rather than as an empty label.
    return sectionId;
}

QList<DemoVaultEntry> quickAddRecords(const QStringList& lines, const QString& sectionId, const QString& ownerId)
{
    QList<DemoVaultEntry> records;
    records.reserve(lines.size());
    for (const QString& line : lines) {
        DemoVaultEntry entry;
        entry.ownerId = ownerId;
        entry.vaultType = QStringLiteral("personal");
        entry.sectionId = sectionId;
        // The line serves twice, as the record's title and as "name" in its data; "addedVia" marks
        // where the record came from.
        entry.title = line;
        OrderedJson data = OrderedJson::object();
        data["name"] = line.toStdString();
        data["addedVia"] = "quick-add";
        entry.data = FreeJson(std::move(data));
        records.append(std::move(entry));
    }
    return records;
}

QuickAddItemsModel::QuickAddItemsModel(QObject* parent) : QObject(parent) {}

void QuickAddItemsModel::componentComplete()
{
    // A store found earlier is kept.
    if (m_store)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "quick-add"))
        m_store = &registry->get<SurfaceScope>().demoSurface();
}

const AppLocalizations& QuickAddItemsModel::messages() const
{
    // An unsupported locale falls back to English, so there is a catalogue for any value of
    // m_locale.
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void QuickAddItemsModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // Both signals are needed: section names and the labels with a count all come from messages().
    Q_EMIT changed();
    Q_EMIT textChanged();
}

TavSelectOptions QuickAddItemsModel::sections() const
{
    TavSelectOptions out;
    for (const QString& id : quickAddSectionIds())
        out.append({id, quickAddSectionLabel(messages(), id)});
    return out;
}

QString QuickAddItemsModel::itemsLabel() const
{
    return messages().format(QStringLiteral("quickAddItemsLabel"), {{QStringLiteral("count"), QString::number(m_count)}});
}

QString QuickAddItemsModel::commitLabel() const { return messages().quickAddItemsCommitButton(m_count); }

void QuickAddItemsModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Counted once per change, so the two labels need not split the text at each read.
    m_count = quickAddLineCount(m_text);
    Q_EMIT textChanged();
}

void QuickAddItemsModel::chooseSection(const QString& sectionId)
{
    if (sectionId == m_sectionId)
        return;
    m_sectionId = sectionId;
    Q_EMIT changed();
}

void QuickAddItemsModel::commit()
{
    m_error.clear();
    m_success.clear();
    const QStringList lines = quickAddLines(m_text);
    if (lines.isEmpty()) {
        m_error = messages().text(QStringLiteral("quickAddItemsEmptyError"));
        Q_EMIT changed();
        return;
    }
    // Without a store the text is left in place, so nothing typed is lost.
    if (!m_store)
        return;
    // All records go to the store in one call, under the owner id the store itself reports.
    m_store->addVaultEntries(quickAddRecords(lines, m_sectionId, m_store->recordOwnerId()));
    m_success = messages().quickAddItemsSuccessMessage(lines.size(), quickAddSectionLabel(messages(), m_sectionId));
    // Cleared only after the records are handed over; the count is reset along with it, since
    // setText() is bypassed here.
    m_text.clear();
    m_count = 0;
    Q_EMIT changed();
    Q_EMIT textChanged();
}

} // namespace tav
