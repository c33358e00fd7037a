#pragma once

#include "features/concierge/data/concierge_eligibility.h"
#include "features/concierge/data/concierge_records.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class AppLocalizations;
class Clock;
class ConciergeSurfaceController;
class DemoSurfaceController;

// The rules of the vault's concierge page, free of the page.

// Which block the page shows: "approved", "submitted" and "declined" by the
// stored application's status; otherwise (no application, a draft, any other
// status) "eligible" or "ineligible".
QString conciergeSectionBlock(const std::optional<ConciergeApplication>& application, bool eligible);

// A date of the blocks in the language's long form ("March 5, 2026"): empty
// for none or the empty text; a text that does not read as a date-time is
// shown as its first 10 characters (whole when shorter).
QString conciergeLongDate(const std::optional<QString>& iso, const QString& locale);

// The age bar's share of the 30 days required, rounded half away from zero,
// held to 0 … 100.
int conciergeAgePercent(std::int64_t vaultAgeDays);

// Whether the two cards stand side by side in a column this wide.
bool conciergeCardsSideBySide(qreal availableWidth);

// One requirement of the not-yet-eligible block: met or not, its text and
// its percentage (the bar draws it held to 2 … 100).
struct ConciergeRequirement {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool met MEMBER met)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int percent MEMBER percent)
public:
    bool met = false;
    QString message;
    int percent = 0;
    friend bool operator==(const ConciergeRequirement&, const ConciergeRequirement&) = default;
};
ConciergeRequirement conciergeAgeRequirement(const AppLocalizations& messages, const ConciergeEligibility& result);
ConciergeRequirement conciergeCompletionRequirement(const AppLocalizations& messages,
                                                    const ConciergeEligibility& result);

// The state of the vault's concierge page over the concierge store and the
// customer-surface store's vault records: the block to show and its texts in
// the page's language. Every change of either store rebuilds it.
class VaultConciergeSectionPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // "approved", "submitted", "declined", "eligible" or "ineligible".
    Q_PROPERTY(QString block READ block NOTIFY changed)
    // The under-review text with the submission date.
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    // The not-approved text with the re-apply date.
    Q_PROPERTY(QString declinedText READ declinedText NOTIFY changed)
    // The reviewer's feedback as stored (plain text); empty for none.
    Q_PROPERTY(QString reviewerFeedback READ reviewerFeedback NOTIFY changed)
    Q_PROPERTY(bool hasReviewerFeedback READ hasReviewerFeedback NOTIFY changed)
    Q_PROPERTY(tav::ConciergeRequirement ageRequirement READ ageRequirement NOTIFY changed)
    Q_PROPERTY(tav::ConciergeRequirement completionRequirement READ completionRequirement NOTIFY changed)
public:
    explicit VaultConciergeSectionPage(QObject* parent = nullptr);

    // Binds what the page reads; a page made by QML does this itself from
    // its scopes.
    void attach(ConciergeSurfaceController* concierge, DemoSurfaceController* surface, const Clock* clock);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& block() const { return m_block; }
    const QString& pendingText() const { return m_pendingText; }
    const QString& declinedText() const { return m_declinedText; }
    const QString& reviewerFeedback() const { return m_feedback; }
    bool hasReviewerFeedback() const { return m_hasFeedback; }
    const ConciergeRequirement& ageRequirement() const { return m_age; }
    const ConciergeRequirement& completionRequirement() const { return m_completion; }
    const ConciergeEligibility& eligibility() const { return m_eligibility; }

    Q_INVOKABLE bool cardsSideBySide(qreal availableWidth) const { return conciergeCardsSideBySide(availableWidth); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void changed();

private:
    void rebuild();

    PageScopes* m_scopes = nullptr;
    QPointer<ConciergeSurfaceController> m_concierge;
    QPointer<DemoSurfaceController> m_surface;
    const Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    QString m_block = QStringLiteral("ineligible");
    QString m_pendingText;
    QString m_declinedText;
    QString m_feedback;
    bool m_hasFeedback = false;
    ConciergeEligibility m_eligibility;
    ConciergeRequirement m_age;
    ConciergeRequirement m_completion;
};

} // namespace tav
