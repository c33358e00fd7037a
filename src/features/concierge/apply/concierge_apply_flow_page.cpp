/*
 * Turns the controls of a five-step application form into changes of one in-memory draft, and
 * writes that draft to the concierge store when the user moves, saves or submits. The free
 * functions hold the form's rules and need no page; the page's methods call them. Edits go through
 * patch(), which rebuilds the draft from its JSON form, then setDraft(), which refreshes the chip
 * models and signals the change. load() fills the draft from the store, or with a new application,
 * once the store is open. A submission runs as a coroutine, and while m_submitting is set, moving,
 * saving and a second submission are refused.
 */
#include "features/concierge/apply/concierge_apply_flow_page.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_directory.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"

#include <QRegularExpression>

#include <chrono>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// Shown in brackets in the warning below and handed to runInBackground() with each task started
// here.
const QString area = QStringLiteral("concierge");

// An unsupported locale falls back to English, so the lookup is given either a supported locale or
// "en".
const AppLocalizations& messagesFor(const QString& locale)
{
    return lookupAppLocalizations(isSupportedLocale(locale) ? QStringView(locale) : QStringView(u"en"));
}

// The draft's stored form, as the store's document writes it.
Json applicationJson(const ConciergeApplication& draft)
{
    // The application is encoded inside a whole surface state, its first member left empty, and
    // then picked out. The keys must match the layout conciergeDocument() writes, since at()
    // throws on a missing one.
    const Json document = Json::parse(conciergeDocument(ConciergeSurfaceState{{}, draft}));
    return document.at("state").at("application");
}

Json texts(const QStringList& values)
{
    // Made an array explicitly: a default Json is null, so an empty list would otherwise be stored
    // as null instead of [].
    Json out = Json::array();
    for (const QString& value : values)
        out.push_back(value.toStdString());
    return out;
}

} // namespace

std::optional<std::int64_t> conciergeWholeNumber(const QString& text)
{
    // At least one digit is required, so "", "+" and "3.5" give none before the conversion is
    // tried.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern sets no limit on length, so the conversion still has to report overflow:
    // "9223372036854775807" is kept, while "9223372036854775808" gives none.
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

QStringList conciergeCertificationList(const QString& text)
{
    // "CPA, ,CFP," gives "CPA" and "CFP". A name typed twice stays twice.
    QStringList out;
    for (const QString& piece : text.split(u','))
        if (const QString name = piece.trimmed(); !name.isEmpty())
            out.append(name);
    return out;
}

QStringList conciergeToggled(const QStringList& list, const QString& value)
{
    QStringList out = list;
    // The number removed tells whether the value was there. Toggling "a" in [a, b] gives [b];
    // toggling it again gives [b, a], as it returns at the end.
    if (out.removeAll(value) == 0)
        out.append(value);
    return out;
}

ConciergeApplication conciergePatched(const ConciergeApplication& draft, const Json& changes)
{
    Json document = Json::parse(conciergeDocument(ConciergeSurfaceState{{}, draft}));
    Json& application = document["state"]["application"];
    // Each member is replaced whole, not merged, so a changed list must be given complete. The
    // reference points into the document, so the dump below includes the new values.
    for (auto change = changes.begin(); change != changes.end(); ++change)
        application[change.key()] = change.value();
    try {
        const ConciergeSurfaceState read = readConciergeDocument(QString::fromStdString(document.dump()));
        // Falls back to the old draft when the document reads well but holds no application.
        return read.application.value_or(draft);
    } catch (const ConciergeFormatException& e) {
        qWarning().noquote() << QStringLiteral("[%1] a change of the application form was not made: %2")
                                    .arg(area, e.message());
        return draft;
    }
}

bool conciergeCanNext(const ConciergeApplication& draft, int step)
{
    switch (step) {
    case 1:
        // The optional is tested before it is read, so an empty years field refuses the step
        // without being dereferenced.
        return draft.yearsExperience && *draft.yearsExperience != 0 && !draft.currentTitle.isEmpty()
               && !draft.whyJoin.isEmpty();
    case 2: return !draft.specialties.isEmpty() && !draft.languages.isEmpty();
    case 3: return draft.hoursPerWeek.has_value();
    case 4: return !draft.tiers.isEmpty();
    case 5: return true;
    default: return false;
    }
}

bool conciergeCanSubmit(const ConciergeApplication& draft)
{
    return draft.agreeBackgroundCheck && draft.agreeEthics && draft.agreeRevenueShare;
}

ConciergeSurfaceController::ApplicationDraft conciergeDraftFields(const ConciergeApplication& a)
{
    // Copied member by member: a field left out here would not reach the store on any save made by
    // the page.
    ConciergeSurfaceController::ApplicationDraft d;
    d.agreeBackgroundCheck = a.agreeBackgroundCheck;
    d.agreeEthics = a.agreeEthics;
    d.agreeMarketing = a.agreeMarketing;
    d.agreeRevenueShare = a.agreeRevenueShare;
    d.barAdmissions = a.barAdmissions;
    d.certifications = a.certifications;
    d.comfortInPerson = a.comfortInPerson;
    d.currentFirm = a.currentFirm;
    d.currentTitle = a.currentTitle;
    d.hoursPerWeek = a.hoursPerWeek;
    d.languages = a.languages;
    d.linkedinUrl = a.linkedinUrl;
    d.notarialLicenses = a.notarialLicenses;
    d.references = a.references;
    d.specialties = a.specialties;
    d.tiers = a.tiers;
    d.timezone = a.timezone;
    d.travelRegions = a.travelRegions;
    d.whyJoin = a.whyJoin;
    d.willingToTravel = a.willingToTravel;
    d.yearsExperience = a.yearsExperience;
    return d;
}

ConciergeApplication conciergeNewApplication(const QDateTime& now)
{
    ConciergeApplication a = blankConciergeApplication();
    // The given time may be in UTC, as load()'s fallback is, so it is converted first; otherwise
    // "UTC" would be kept as the applicant's zone.
    a.timezone = now.toLocalTime().timeZoneAbbreviation();
    return a;
}

QList<ConciergeChipRow> conciergeChipRows(const QString& list, const QStringList& chosen,
                                          const AppLocalizations& messages)
{
    QList<ConciergeChipRow> rows;
    // Rows follow the order of the fixed options, not the order of choosing; the chosen list only
    // decides which are selected. A list name matching no branch below gives no rows.
    auto add = [&](const QString& key, const QString& label) { rows.append({key, label, chosen.contains(key)}); };
    if (list == u"specialties") {
        for (const QString& key : conciergeSpecialtyKeys())
            add(key, conciergeSpecialtyLabel(messages, key));
    } else if (list == u"languages") {
        for (const ConciergeLanguage& language : conciergeLanguages())
            add(language.code, language.flag + u' ' + language.nativeName);
    } else if (list == u"travelRegions") {
        for (const QString& key : conciergeRegionKeys())
            add(key, conciergeRegionLabel(messages, key));
    } else if (list == u"tiers") {
        for (const QString& id : conciergeTierIds())
            add(id, conciergeTierShort(messages, id));
    }
    return rows;
}

ConciergeApplyFlowPage::ConciergeApplyFlowPage(QObject* parent)
    : QObject(parent), m_specialties(GadgetListModel::of<ConciergeChipRow>(this)),
      m_languages(GadgetListModel::of<ConciergeChipRow>(this)), m_regions(GadgetListModel::of<ConciergeChipRow>(this)),
      m_tiers(GadgetListModel::of<ConciergeChipRow>(this))
{
    // The models get rows from the blank draft and the default locale, so they are filled before
    // load() has run.
    rebuildChips();
}

// The approval timer has the page as its context: it is cancelled with it.
ConciergeApplyFlowPage::~ConciergeApplyFlowPage() = default;

void ConciergeApplyFlowPage::componentComplete()
{
    // Done here and not in the constructor because QML sets the scopes property only after
    // construction. Without a registry nothing is attached and the page stays unloaded.
    ScopeRegistry* registry = registryOf(m_scopes, "conciergeApplyFlow");
    if (!registry)
        return;
    attach(&registry->get<ConciergeScope>().surface(), &registry->get<Clock>());
}

void ConciergeApplyFlowPage::attach(ConciergeSurfaceController* concierge, Clock* clock)
{
    m_concierge = concierge;
    m_clock = clock;
    // With no store there is nothing to wait for: load() runs at once and starts a new
    // application.
    if (!m_concierge || m_concierge->isOpen()) {
        load();
        return;
    }
    // A sealed document opens a moment after the store is made: the page
    // reads it then, once.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(m_concierge, &ConciergeSurfaceController::opened, this, [this, once] {
        // The handle is shared because the lambda is made before connect() returns it.
        // Disconnecting keeps a later signal from loading again over the user's edits.
        disconnect(*once);
        load();
    });
}

void ConciergeApplyFlowPage::load()
{
    const std::optional<ConciergeApplication> stored =
        m_concierge ? m_concierge->state().application : std::nullopt;
    setDraft(stored ? *stored : conciergeNewApplication(m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc()));
    // Set after the draft, so fields made on this signal read the loaded values through
    // initialText().
    m_loaded = true;
    Q_EMIT loadedChanged();
}

void ConciergeApplyFlowPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    // The draft is unchanged, but chip labels are in the locale's language and must be made again.
    rebuildChips();
}

void ConciergeApplyFlowPage::setDraft(ConciergeApplication draft)
{
    // The single place where the draft is replaced. The chips are rebuilt before the signal, so
    // whoever handles it sees chips and draft agree.
    m_draft = std::move(draft);
    rebuildChips();
    Q_EMIT draftChanged();
}

void ConciergeApplyFlowPage::rebuildChips()
{
    const AppLocalizations& messages = messagesFor(m_locale);
    m_specialties->setRows(conciergeChipRows(QStringLiteral("specialties"), m_draft.specialties, messages));
    m_languages->setRows(conciergeChipRows(QStringLiteral("languages"), m_draft.languages, messages));
    m_regions->setRows(conciergeChipRows(QStringLiteral("travelRegions"), m_draft.travelRegions, messages));
    m_tiers->setRows(conciergeChipRows(QStringLiteral("tiers"), m_draft.tiers, messages));
}

QString ConciergeApplyFlowPage::initialText(const QString& key) const
{
    // Looked up by stored member name, so one method serves fields of several types. A missing
    // member, null, or a type not handled below gives an empty text.
    const Json application = applicationJson(m_draft);
    const auto found = application.find(key.toStdString());
    if (found == application.end() || found->is_null())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    if (found->is_number_integer())
        return QString::number(found->get<std::int64_t>());
    if (found->is_array()) {
        QStringList pieces;
        for (const Json& piece : *found)
            if (piece.is_string())
                pieces.append(QString::fromStdString(piece.get<std::string>()));
        // The separator suits conciergeCertificationList(), which splits at the comma and trims
        // the blank: "CPA, CFP" reads back as the same two names.
        return pieces.join(QStringLiteral(", "));
    }
    return {};
}

QString ConciergeApplyFlowPage::initialReference(int index, const QString& field) const
{
    if (index < 0 || index >= m_draft.references.size())
        return {};
    const ConciergeReference& ref = m_draft.references.at(index);
    if (field == u"name")
        return ref.name;
    if (field == u"relationship")
        return ref.relationship;
    if (field == u"contact")
        return ref.contact;
    return {};
}

void ConciergeApplyFlowPage::patch(const Json& changes) { setDraft(conciergePatched(m_draft, changes)); }

void ConciergeApplyFlowPage::setText(const QString& key, const QString& text)
{
    Json value;
    if (key == u"yearsExperience" || key == u"hoursPerWeek") {
        const std::optional<std::int64_t> number = conciergeWholeNumber(text);
        // Text that is no whole number puts null in place of the earlier number, so "12" edited to
        // "12a" does not leave 12 in the stored form.
        value = number ? Json(*number) : Json(nullptr);
    } else if (key == u"certifications") {
        value = texts(conciergeCertificationList(text));
    } else {
        value = text.toStdString();
    }
    // The double braces matter: a list holding one pair whose first element is a string becomes an
    // object with one member.
    patch(Json{{key.toStdString(), std::move(value)}});
}

void ConciergeApplyFlowPage::setFlag(const QString& key, bool on) { patch(Json{{key.toStdString(), on}}); }

void ConciergeApplyFlowPage::toggle(const QString& key, const QString& value)
{
    // The current list is read by its stored name, which lets one method serve all chip lists. A
    // member that is missing or no array counts as empty, so the value becomes its only element.
    const Json application = applicationJson(m_draft);
    const auto found = application.find(key.toStdString());
    QStringList list;
    if (found != application.end() && found->is_array())
        for (const Json& element : *found)
            if (element.is_string())
                list.append(QString::fromStdString(element.get<std::string>()));
    patch(Json{{key.toStdString(), texts(conciergeToggled(list, value))}});
}

void ConciergeApplyFlowPage::setReference(int index, const QString& field, const QString& text)
{
    // An unknown field name gives three empty options: the references keep their texts, though the
    // draft is still patched and signalled.
    patchReference(index, field == u"name" ? std::optional(text) : std::nullopt,
                   field == u"relationship" ? std::optional(text) : std::nullopt,
                   field == u"contact" ? std::optional(text) : std::nullopt);
}

void ConciergeApplyFlowPage::patchReference(int index, const std::optional<QString>& name,
                                            const std::optional<QString>& relationship,
                                            const std::optional<QString>& contact)
{
    if (index < 0 || index >= m_draft.references.size())
        return;
    // The patch replaces the whole "references" member, so the untouched entries are written too;
    // sending only the edited one would drop the others. An index outside the list adds nothing.
    Json references = Json::array();
    for (int i = 0; i < m_draft.references.size(); ++i) {
        ConciergeReference ref = m_draft.references.at(i);
        if (i == index) {
            ref.name = name.value_or(ref.name);
            ref.relationship = relationship.value_or(ref.relationship);
            ref.contact = contact.value_or(ref.contact);
        }
        references.push_back(Json{{"name", ref.name.toStdString()},
                                  {"relationship", ref.relationship.toStdString()},
                                  {"contact", ref.contact.toStdString()}});
    }
    patch(Json{{"references", std::move(references)}});
}

void ConciergeApplyFlowPage::moveTo(int step)
{
    if (step == m_step || step < 1 || step > conciergeApplySteps)
        return;
    m_step = step;
    Q_EMIT stepChanged();
    Q_EMIT draftChanged(); // "Next" follows the step
}

void ConciergeApplyFlowPage::startSave()
{
    // Without a store next() and back() still move; only the writing is left out.
    if (!m_concierge)
        return;
    // The store tells the owner of a failed write (and keeps the change in
    // memory); the page goes on.
    auto quiet = [](QCoro::Task<void> save) -> QCoro::Task<void> {
        // The task is a parameter and not a capture, so the coroutine's own frame keeps it after
        // the lambda is gone.
        try {
            co_await std::move(save);
        } catch (const std::exception&) {
        }
    };
    runInBackground(quiet(m_concierge->saveApplicationDraft(conciergeDraftFields(m_draft))), this, {area, {}});
}

void ConciergeApplyFlowPage::next()
{
    if (m_submitting || m_step >= conciergeApplySteps || !canNext())
        return;
    // The move does not wait for the write, so a slow or failed save does not hold the user on the
    // step.
    startSave();
    moveTo(m_step + 1);
}

void ConciergeApplyFlowPage::back()
{
    // Unlike next(), this does not ask canNext(): an incomplete step can be left backwards, and
    // what it holds is saved.
    if (m_submitting || m_step <= 1)
        return;
    startSave();
    moveTo(m_step - 1);
}

void ConciergeApplyFlowPage::saveDraft()
{
    if (!m_submitting)
        startSave();
}

void ConciergeApplyFlowPage::submit()
{
    // A finished submission cannot be repeated, but a failed one can, since m_submitted is set
    // only after both writes succeed.
    if (m_submitting || m_submitted || !canSubmit() || !m_concierge)
        return;
    runInBackground(runSubmit(), this, {area, {}});
}

QCoro::Task<void> ConciergeApplyFlowPage::runSubmit()
{
    // The page or the store can be destroyed while a write is awaited. These guarded pointers turn
    // null then, and are tested before the page's members or the store are used again.
    QPointer<ConciergeApplyFlowPage> self(this);
    QPointer<ConciergeSurfaceController> store = m_concierge;
    setSubmitting(true);
    setSubmitFailed(false);
    bool written = true;
    try {
        // submitApplication() is given no draft, so the latest edits must be stored before it is
        // called.
        co_await store->saveApplicationDraft(conciergeDraftFields(m_draft));
        if (!store)
            co_return;
        co_await store->submitApplication();
    } catch (const std::exception&) {
        // The store has written its diagnostic line and told the owner.
        written = false;
    }
    if (!self)
        co_return;
    setSubmitting(false);
    if (!written) {
        setSubmitFailed(true);
        co_return;
    }
    // Without a clock the thank-you view still appears, but no approval follows. The callback
    // tests the store again, as it may be gone 1500 ms later.
    if (m_clock)
        m_approval = m_clock->startSingleShot(
            std::chrono::milliseconds(1500),
            [store] {
                if (store)
                    store->approveApplicationDemo();
            },
            this);
    m_submitted = true;
    Q_EMIT submittedChanged();
}

void ConciergeApplyFlowPage::setSubmitting(bool on)
{
    if (on == m_submitting)
        return;
    m_submitting = on;
    Q_EMIT submittingChanged();
}

void ConciergeApplyFlowPage::setSubmitFailed(bool failed)
{
    // An unchanged value sends no signal, so clearing the failure at a first submission is silent.
    if (failed == m_submitFailed)
        return;
    m_submitFailed = failed;
    Q_EMIT submitFailedChanged();
}

} // namespace tav
