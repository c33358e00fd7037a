/*
 * Turns what the assistant's providers report into the lines, answers and notices of a page, in
 * the current language. The free functions build text from their arguments; AssistantPageState
 * feeds them from its services, which attach() connects. Provider, dismissal, locale and catalogue
 * signals merge into one changed(), which also rebuilds the contradiction rows. Services can be
 * absent, and the getters then fall back to empty results or to texts looked up by m_locale.
 * Questions go through ask(); a pasted document goes through readDocument() to the coroutine
 * read(), which reports back with a notice or reviewRequested().
 */
#include "features/assistant/assistant_page.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/assistant/assistant_providers.h"
#include "features/assistant/assistant_scope.h"
#include "features/assistant/document_classifier.h"
#include "features/assistant/recognizers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/long_date.h"
#include "l10n/schema_i18n.h"
#include "vaultdata/entry_schemas.h"

#include <QLocale>
#include <QQmlEngine>

#include <cmath>

namespace tav {

namespace {

const SchemaI18n& emptyOverlay()
{
    // Static because overlay() hands out a reference that must stay valid after the call.
    static const SchemaI18n empty;
    return empty;
}

QString arg(const AppLocalizations& messages, const char* key, const QHash<QString, QString>& args)
{
    return messages.format(QString::fromLatin1(key), args);
}

QString text(const AppLocalizations& messages, const char* key) { return messages.text(QString::fromLatin1(key)); }

// The message of a row of a label table, or nothing for a value not in it.
QString tableLabel(const AppLocalizations& messages, const QHash<QString, const char*>& table, const QString& value)
{
    // A value without a row is returned as it is, so an unknown section or topic still shows its
    // own text.
    const auto found = table.constFind(value);
    return found == table.constEnd() ? value : text(messages, found.value());
}

QString missingLine(const AppLocalizations& messages, const SchemaI18n& overlay, const QString& group)
{
    return arg(messages, "assistantMissingGroup", {{QStringLiteral("group"), assistantGroupLabel(overlay, group)}});
}

} // namespace

// Rounds to the nearest whole, halves away from zero: 0.125 gives 13, and 0.996 already gives 100.
// The ratio is not clamped, so 1.2 would give 120.
int assistantReadinessPercent(double ratio) { return int(std::lround(ratio * 100)); }

QList<DocumentHint> assistantHintsFor(const QStringList& groups)
{
    QList<DocumentHint> hints;
    for (const QString& group : groups) {
        // Groups are matched by their untranslated names, and one that matches none keeps this
        // default. "Identity", "Contact", "Government IDs" give idOrPassport, then
        // utilityBillOrLetter: hints stand in order of first appearance, without repeats.
        DocumentHint hint = DocumentHint::sourceDocument;
        if (group == u"Identity" || group == u"Government IDs")
            hint = DocumentHint::idOrPassport;
        else if (group == u"Contact")
            hint = DocumentHint::utilityBillOrLetter;
        else if (group == u"Legal anchors")
            hint = DocumentHint::civilCertificate;
        if (!hints.contains(hint))
            hints.append(hint);
    }
    return hints;
}

QString assistantHintLabel(const AppLocalizations& messages, DocumentHint hint)
{
    switch (hint) {
    case DocumentHint::idOrPassport:
        return text(messages, "assistantHintIdOrPassport");
    case DocumentHint::utilityBillOrLetter:
        return text(messages, "assistantHintUtilityBillOrLetter");
    case DocumentHint::civilCertificate:
        return text(messages, "assistantHintCivilCertificate");
    case DocumentHint::sourceDocument:
        break;
    }
    return text(messages, "assistantHintSourceDocument");
}

QString assistantSectionLabel(const AppLocalizations& messages, const QString& sectionId)
{
    // The table holds message keys, not texts, so building it once still lets the labels follow a
    // change of language.
    static const QHash<QString, const char*> table{
        {QStringLiteral("personal-identification"), "assistantSectionPersonalIdentification"},
        {QStringLiteral("family-beneficiaries"), "assistantSectionFamilyBeneficiaries"},
        {QStringLiteral("assets-digital-access"), "assistantSectionAssetsDigitalAccess"},
        {QStringLiteral("home-possessions"), "assistantSectionHomePossessions"},
        {QStringLiteral("legal-financial-documents"), "assistantSectionLegalFinancialDocuments"},
        {QStringLiteral("memories-personal-notes"), "assistantSectionMemoriesPersonalNotes"},
        {QStringLiteral("security-delivery"), "assistantSectionSecurityDelivery"},
        {QStringLiteral("to-be-destroyed"), "assistantSectionToBeDestroyed"},
    };
    return tableLabel(messages, table, sectionId);
}

QString assistantTopicLabel(const AppLocalizations& messages, const QString& label)
{
    static const QHash<QString, const char*> table{
        {QStringLiteral("Nationality"), "assistantTopicNationality"},
        {QStringLiteral("Email"), "assistantTopicEmail"},
    };
    return tableLabel(messages, table, label);
}

QString assistantGroupLabel(const SchemaI18n& overlay, const QString& group)
{
    return overlay.tr(entryGroupKey(group), group);
}

QString assistantWhereAnswer(const AppLocalizations& messages, const SchemaI18n& overlay, const QString& question,
                             int year)
{
    // The question is treated like a document: the recognizers draw candidates from its words, and
    // the classifier names the schema that fits them.
    const QList<RawCandidate> candidates = runRecognizers(question, year);
    const QString slug = classifyDocument(question, candidates).schemaSlug;
    const EntrySchemaPtr schema = schemaBySlug(slug);
    // A slug without a schema and the personal profile both end here, so schema can be
    // dereferenced below.
    if (!schema || slug == u"edit-personal-profile")
        return text(messages, "assistantAnswerCannotTell");
    return arg(messages, "assistantAnswerWhere",
               {{QStringLiteral("type"), overlay.tr(entryConfigKey(slug, QStringLiteral("title")), schema->title)},
                {QStringLiteral("section"), assistantSectionLabel(messages, schema->sectionId)}});
}

QString assistantAnswer(const AppLocalizations& messages, const SchemaI18n& overlay, const IntentMatch& match,
                        const AssistantFacts& facts)
{
    switch (match.intent) {
    case AssistantIntent::fileDocument:
        return text(messages, "assistantAnswerFileDocument");
    case AssistantIntent::whatsMissing: {
        if (facts.missingGroups.isEmpty())
            return text(messages, "assistantMissingNone");
        // The lead comes first and each group adds a line: two missing groups give three lines.
        QStringList lines{text(messages, "assistantAnswerMissingLead")};
        for (const QString& group : facts.missingGroups)
            lines.append(missingLine(messages, overlay, group));
        return lines.join(u'\n');
    }
    case AssistantIntent::whereToPut:
        // The only intent that uses the question's own words and the year.
        return assistantWhereAnswer(messages, overlay, match.question, facts.year);
    case AssistantIntent::howComplete:
        return arg(messages, "assistantAnswerComplete",
                   {{QStringLiteral("p"), QString::number(assistantReadinessPercent(facts.readiness))}});
    case AssistantIntent::help:
        return text(messages, "assistantAnswerHelp");
    case AssistantIntent::offTopic:
        break;
    }
    return text(messages, "assistantAnswerOffTopic");
}

QString assistantGroupedNumber(qint64 number, const QString& locale)
{
    QLocale language(locale);
    // A locale name Qt does not know gives the C locale, which leaves out group separators by
    // default. Resetting the options brings them back, so 12000 reads "12,000" there too.
    language.setNumberOptions(QLocale::DefaultNumberOptions);
    return language.toString(number);
}

AssistantPageState::AssistantPageState(QObject* parent)
    : QObject(parent), m_contradictions(GadgetListModel::of<AssistantContradictionRow>(this))
{
    // Connected before anything outside can connect to changed(). Qt calls directly connected
    // slots in order of connection, so such later handlers find the rows already renewed.
    connect(this, &AssistantPageState::changed, this, &AssistantPageState::refreshContradictions);
}

AssistantPageState::~AssistantPageState() = default;

AssistantPageState::Services AssistantPageState::servicesOf(ScopeRegistry& scope)
{
    AssistantScope& assistant = scope.get<AssistantScope>();
    ScribeProviders* scribe = &assistant.scribe();
    Services services;
    services.providers = &assistant.providers();
    services.dismissals = &assistant.dismissals();
    services.snacks = &scope.get<SnackMessenger>();
    services.l10n = &scope.get<L10n>();
    services.catalog = &scope.get<SchemaCatalog>();
    services.clock = &scope.get<Clock>();
    // Captures the pointer and asks for service() at each proposal, not once here; the scribe
    // providers must therefore outlive the page's use of this function.
    services.propose = [scribe](ScribeDocument document) { return scribe->service().propose(std::move(document)); };
    return services;
}

void AssistantPageState::attach(Services services)
{
    m_services = std::move(services);
    // Passes over an absent service, since connect() warns about a null sender.
    const auto follow = [this](auto* source, auto signal) {
        if (source)
            connect(source, signal, this, &AssistantPageState::changed);
    };
    follow(m_services.providers, &AssistantProviders::readinessChanged);
    follow(m_services.providers, &AssistantProviders::missingGroupsChanged);
    follow(m_services.providers, &AssistantProviders::expiriesChanged);
    follow(m_services.providers, &AssistantProviders::contradictionsChanged);
    follow(m_services.dismissals, &AssistantDismissalsController::changed);
    follow(m_services.l10n, &L10n::localeChanged);
    follow(m_services.catalog, &SchemaCatalog::changed);
    // The sources may have held values before they were connected; this first signal makes
    // bindings read them and fills the contradiction rows.
    Q_EMIT changed();
}

void AssistantPageState::componentComplete()
{
    // Services attached before the component completed are kept; the providers pointer is the sign
    // of that.
    if (m_services.providers)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "assistant"))
        attach(servicesOf(*registry));
}

const AppLocalizations& AssistantPageState::messages() const
{
    // An L10n service decides the language of the messages, and m_locale serves only without one.
    // The dates in renewalLines() use m_locale in either case.
    return m_services.l10n ? m_services.l10n->messages() : lookupAppLocalizations(m_locale);
}

const SchemaI18n& AssistantPageState::overlay() const
{
    return m_services.catalog ? m_services.catalog->value() : emptyOverlay();
}

void AssistantPageState::setLocale(const QString& locale)
{
    // An empty locale means English, so setting "" while "en" is in force changes nothing and
    // emits nothing.
    const QString code = locale.isEmpty() ? QStringLiteral("en") : locale;
    if (code == m_locale)
        return;
    m_locale = code;
    Q_EMIT changed();
}

int AssistantPageState::readinessPercent() const
{
    return m_services.providers ? assistantReadinessPercent(m_services.providers->readiness().overall) : 0;
}

QStringList AssistantPageState::missingLines() const
{
    QStringList lines;
    if (m_services.providers)
        for (const QString& group : m_services.providers->missingGroups())
            lines.append(missingLine(messages(), overlay(), group));
    return lines;
}

QStringList AssistantPageState::hintLines() const
{
    QStringList lines;
    // Can give fewer lines than missingLines(), because groups that call for the same kind of
    // document share one hint.
    if (m_services.providers)
        for (DocumentHint hint : assistantHintsFor(m_services.providers->missingGroups()))
            lines.append(assistantHintLabel(messages(), hint));
    return lines;
}

int AssistantPageState::renewalCount() const
{
    return m_services.providers ? int(m_services.providers->expiries().size()) : 0;
}

QStringList AssistantPageState::renewalLines() const
{
    QStringList lines;
    if (!m_services.providers)
        return lines;
    for (const ExpiryAlert& alert : m_services.providers->expiries()) {
        // lines.size() is the number taken so far, so the collapsed list holds the first
        // kRenewalsShown alerts in the provider's order.
        if (!m_showAll && lines.size() == kRenewalsShown)
            break;
        // An alert with 0 days left still counts as upcoming; -1 is the first overdue value.
        lines.append(arg(messages(), alert.daysLeft < 0 ? "assistantExpiryOverdue" : "assistantExpiryItem",
                         {{QStringLiteral("title"), alert.entryTitle},
                          {QStringLiteral("date"), longInviteDate(alert.date, m_locale)}}));
    }
    return lines;
}

QString AssistantPageState::renewalToggle() const
{
    const int count = renewalCount();
    // At exactly kRenewalsShown nothing is cut off, so there is nothing to toggle and the text is
    // empty.
    if (count <= kRenewalsShown)
        return {};
    return m_showAll ? text(messages(), "assistantShowFewer")
                     : arg(messages(), "assistantExpiryShowAll", {{QStringLiteral("n"), QString::number(count)}});
}

void AssistantPageState::refreshContradictions()
{
    // Built afresh each time because the texts depend on the language as well as on the findings.
    // The signature is both the test for a dismissed row and the key that dismiss() takes back.
    QList<AssistantContradictionRow> rows;
    if (m_services.providers) {
        for (const Contradiction& c : m_services.providers->contradictions()) {
            const QString signature = c.signature();
            if (m_services.dismissals && m_services.dismissals->isDismissed(signature))
                continue;
            rows.append({.signature = signature,
                         .text = arg(messages(), "assistantContradictionItem",
                                     {{QStringLiteral("topic"), assistantTopicLabel(messages(), c.label)}})});
        }
    }
    m_contradictions->setRows(rows);
}

void AssistantPageState::ask(const QString& question)
{
    // Without providers the facts keep their defaults, and the question is still answered.
    AssistantFacts facts;
    if (m_services.providers) {
        facts.missingGroups = m_services.providers->missingGroups();
        facts.readiness = m_services.providers->readiness().overall;
    }
    facts.year = m_services.clock ? localYear(*m_services.clock) : QDate::currentDate().year();
    // Stored as finished text: a later change of language or readiness leaves it as it was until
    // the next question.
    m_answer = assistantAnswer(messages(), overlay(), routeIntent(question), facts);
    Q_EMIT answerChanged();
}

void AssistantPageState::toggleRenewals()
{
    m_showAll = !m_showAll;
    Q_EMIT changed();
}

void AssistantPageState::dismiss(const QString& signature)
{
    // The row is not removed here; the rows follow the changed signal of the dismissals, which
    // leads to refreshContradictions().
    if (m_services.dismissals)
        m_services.dismissals->dismiss(signature);
}

void AssistantPageState::setReading(bool reading)
{
    if (m_reading == reading)
        return;
    m_reading = reading;
    Q_EMIT readingChanged();
}

void AssistantPageState::notice(const QString& text)
{
    if (m_services.snacks)
        m_services.snacks->show(text);
}

void AssistantPageState::readDocument(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Blank text, a reading under way or no propose function each end the call silently. m_reading
    // thus allows one document at a time.
    if (trimmed.isEmpty() || m_reading || !m_services.propose)
        return;
    // Set before the coroutine starts, so a second call is already refused; read() clears it once
    // the proposal or failure is in.
    setReading(true);
    // The parameter hides the function text(), hence the qualified name.
    ScribeDocument document{tav::text(messages(), "assistantPastedTitle"), trimmed};
    // Every failure is handled inside; nothing of the document reaches a log.
    runInBackground(read(std::move(document)), this, {QStringLiteral("assistant"), {}});
}

QCoro::Task<void> AssistantPageState::read(ScribeDocument document)
{
    const QPointer<AssistantPageState> self(this);
    std::optional<DocumentProposal> proposal;
    std::optional<std::pair<qsizetype, qsizetype>> tooLarge;
    try {
        // The call stands inside the try as well, so a throw before there is a task to await is
        // handled like a later one.
        QCoro::Task<DocumentProposal> proposing = m_services.propose(std::move(document));
        proposal = co_await std::move(proposing);
    } catch (const ScribeDocumentTooLargeException& e) {
        // The two numbers are copied out because the exception ends with its handler, while the
        // notice has to wait for the check of self.
        tooLarge = std::make_pair(e.length(), e.limit());
    } catch (...) {
        // Any other failure: its text may quote the document.
    }
    // The page can be destroyed while the proposal is awaited, so no member, m_reading included,
    // is touched before this check.
    if (!self)
        co_return;
    setReading(false);
    // Tested first: a document over the limit also leaves proposal without a value and would
    // otherwise be reported as a general failure.
    if (tooLarge) {
        notice(arg(messages(), "assistantTooLarge",
                   {{QStringLiteral("length"), assistantGroupedNumber(tooLarge->first, messages().localeName())},
                    {QStringLiteral("limit"), assistantGroupedNumber(tooLarge->second, messages().localeName())}}));
    } else if (!proposal) {
        notice(tav::text(messages(), "assistantReadFailed"));
    } else if (proposal->isEmpty()) {
        notice(tav::text(messages(), "assistantNothingRead"));
    } else {
        // The proposal goes out by value inside a QVariant; this class keeps no copy of it.
        Q_EMIT reviewRequested(QVariant::fromValue(*proposal));
    }
}

} // namespace tav
