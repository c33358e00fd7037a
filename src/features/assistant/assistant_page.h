#pragma once

#include "features/assistant/intent_router.h"
#include "features/assistant/scribe_service.h"
#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tav {

class AppLocalizations;
class AssistantDismissalsController;
class AssistantProviders;
class Clock;
class L10n;
class SchemaCatalog;
class SchemaI18n;
class ScopeRegistry;
class SnackMessenger;

// The documents the page suggests finding, in this order.
enum class DocumentHint { idOrPassport, utilityBillOrLetter, civilCertificate, sourceDocument };

// The readiness ratio as a whole percentage, halves away from zero.
int assistantReadinessPercent(double ratio);

// The hints for the missing identity groups: distinct, in order of first
// appearance ("Identity" and "Government IDs" give idOrPassport, "Contact"
// utilityBillOrLetter, "Legal anchors" civilCertificate, any other group
// sourceDocument).
QList<DocumentHint> assistantHintsFor(const QStringList& groups);

// The page's label tables, in the messages' language: a section id or a
// contradiction topic not in its table is shown unchanged.
QString assistantHintLabel(const AppLocalizations& messages, DocumentHint hint);
QString assistantSectionLabel(const AppLocalizations& messages, const QString& sectionId);
QString assistantTopicLabel(const AppLocalizations& messages, const QString& label);
// The overlay's group label when it has one that is not blank, else the key.
QString assistantGroupLabel(const SchemaI18n& overlay, const QString& group);

// The answer to a "where does it go" question: the recognisers and the
// classifier over the question (passport dates against the year), then the
// schema's title and section; "I cannot tell" for the personal profile or a
// schema the catalogue lacks.
QString assistantWhereAnswer(const AppLocalizations& messages, const SchemaI18n& overlay, const QString& question,
                             int year);

// What the page knows of the vault when it answers.
struct AssistantFacts {
    QStringList missingGroups;
    double readiness = 0;
    int year = 0;
};

// The fixed answer to a routed question; the missing groups' lines are
// joined by line feeds.
QString assistantAnswer(const AppLocalizations& messages, const SchemaI18n& overlay, const IntentMatch& match,
                        const AssistantFacts& facts);

// A whole number written with the language's digit grouping ("150,001").
QString assistantGroupedNumber(qint64 number, const QString& locale);

// A contradiction the owner has not dismissed: what names it, and its line.
struct AssistantContradictionRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString signature MEMBER signature)
    Q_PROPERTY(QString text MEMBER text)
public:
    QString signature;
    QString text;

    friend bool operator==(const AssistantContradictionRow&, const AssistantContradictionRow&) = default;
};

// The assistant page's state: the answer, the reading flag, the show-all
// flag, and the panels' lines from the assistant's providers, each following
// its provider, the overlay and the language. Nothing of it is kept once the
// page closes; a read still running then is dropped when it ends.
class AssistantPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    // The route's language: the renewal dates' long form.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY answerChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
    Q_PROPERTY(int readinessPercent READ readinessPercent NOTIFY changed)
    // One "Finish your … details" line per missing group.
    Q_PROPERTY(QStringList missingLines READ missingLines NOTIFY changed)
    Q_PROPERTY(QStringList hintLines READ hintLines NOTIFY changed)
    // The renewal lines shown (six, or all with the show-all flag), and the
    // toggle's label: empty with six alerts or fewer.
    Q_PROPERTY(QStringList renewalLines READ renewalLines NOTIFY changed)
    Q_PROPERTY(int renewalCount READ renewalCount NOTIFY changed)
    Q_PROPERTY(bool showAllRenewals READ showAllRenewals NOTIFY changed)
    Q_PROPERTY(QString renewalToggle READ renewalToggle NOTIFY changed)
    // The contradictions not dismissed.
    Q_PROPERTY(tav::GadgetListModel* contradictions READ contradictions CONSTANT)
public:
    // The renewals shown before the toggle.
    static constexpr int kRenewalsShown = 6;

    // What the page reads; made in QML it takes the engine's scope. propose
    // defaults to the scope's scribe service.
    struct Services {
        AssistantProviders* providers = nullptr;
        AssistantDismissalsController* dismissals = nullptr;
        SnackMessenger* snacks = nullptr;
        L10n* l10n = nullptr;
        SchemaCatalog* catalog = nullptr;
        const Clock* clock = nullptr;
        std::function<QCoro::Task<DocumentProposal>(ScribeDocument)> propose;
    };

    explicit AssistantPageState(QObject* parent = nullptr);
    ~AssistantPageState() override;

    void attach(Services services);
    // The services of a scope.
    static Services servicesOf(ScopeRegistry& scope);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& answer() const { return m_answer; }
    bool reading() const { return m_reading; }
    int readinessPercent() const;
    QStringList missingLines() const;
    QStringList hintLines() const;
    QStringList renewalLines() const;
    int renewalCount() const;
    bool showAllRenewals() const { return m_showAll; }
    QString renewalToggle() const;
    GadgetListModel* contradictions() const { return m_contradictions; }

    // Answers the question, replacing any earlier answer.
    Q_INVOKABLE void ask(const QString& question);
    // Reads the trimmed text into a proposal; a blank text, or a read already
    // running, does nothing. A proposal that is not empty is handed on by
    // reviewRequested; the failures show their notices.
    Q_INVOKABLE void readDocument(const QString& text);
    Q_INVOKABLE void toggleRenewals();
    Q_INVOKABLE void dismiss(const QString& signature);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void answerChanged();
    void readingChanged();
    // A DocumentProposal for the review sheet.
    void reviewRequested(const QVariant& proposal);

private:
    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_contradictions;
    void refreshContradictions();
    QCoro::Task<void> read(ScribeDocument document);
    void setReading(bool reading);
    void notice(const QString& text);
    const AppLocalizations& messages() const;
    const SchemaI18n& overlay() const;

    Services m_services;
    QString m_locale = QStringLiteral("en");
    QString m_answer;
    bool m_reading = false;
    bool m_showAll = false;
};

} // namespace tav
