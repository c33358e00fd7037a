#pragma once

#include "design/gadget_list_model.h"
#include "features/concierge/data/concierge_records.h"
#include "features/concierge/data/concierge_surface_controller.h"
#include "navigation/page_scopes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace tav {

class AppLocalizations;
class Clock;
class ClockTimer;

// The rules of the concierge application form, free of the page.

// The form has five steps.
inline constexpr int conciergeApplySteps = 5;

// A number field's text as a whole number: none for an empty text, a text that
// is not a whole number in decimal (an optional sign and ASCII digits, blanks
// around them allowed) or one beyond the 64-bit range. Negative numbers are
// whole numbers too.
std::optional<std::int64_t> conciergeWholeNumber(const QString& text);

// The certification names of the field's text: split at each ",", each piece
// trimmed, empty pieces dropped, in the order typed.
QStringList conciergeCertificationList(const QString& text);

// The list without every element equal to the value when it holds it, else the
// list with the value added at its end: lists keep the order of choosing.
QStringList conciergeToggled(const QStringList& list, const QString& value);

// The draft with the given members of its stored form replaced: encoded with
// the store's document, the members overwritten, decoded again (so missing
// texts read as empty, missing flags as false, numbers as whole numbers). A
// change the document cannot read (a member of the wrong type) leaves the
// draft as it was.
ConciergeApplication conciergePatched(const ConciergeApplication& draft, const nlohmann::ordered_json& changes);

// Whether "Next" acts on a step: 1 needs years of experience given and not 0,
// a title and a motivation (blanks count as text); 2 a specialty and a
// language; 3 the hours per week given (0 counts); 4 a tier; 5 always.
bool conciergeCanNext(const ConciergeApplication& draft, int step);
// Whether "Submit application" acts: the background check, ethics and revenue
// share agreements given; references are not looked at.
bool conciergeCanSubmit(const ConciergeApplication& draft);

// The fields of the draft the store saves.
ConciergeSurfaceController::ApplicationDraft conciergeDraftFields(const ConciergeApplication& draft);

// The application a new form starts from: the blank one, its time zone the
// local zone's abbreviation at that moment ("CET" in Paris in winter).
ConciergeApplication conciergeNewApplication(const QDateTime& now);

// One chip or tier card of the form: the value its list keeps, its label and
// whether the list holds the value.
struct ConciergeChipRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString key;
    QString label;
    bool selected = false;
    friend bool operator==(const ConciergeChipRow&, const ConciergeChipRow&) = default;
};

// The chips of a list in their fixed order: specialties, languages (flag, a
// blank and the native name in every language), regions and tiers (their
// short labels). A stored value outside the fixed options has no chip.
QList<ConciergeChipRow> conciergeChipRows(const QString& list, const QStringList& chosen,
                                          const AppLocalizations& messages);

// The application form's state: the step, the working copy of the stored
// application, and the writes. The page reads the concierge store once when
// made and edits its own copy; only "Next", "Back", "Save draft" and
// "Submit application" write it to the store.
class ConciergeApplyFlowPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // The stored application has been read: the step's fields may be made.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    // The thank-you view replaces the form.
    Q_PROPERTY(bool submitted READ submitted NOTIFY submittedChanged)
    // A submission is being written.
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    // The last submission was not written (the form stays on its last step).
    Q_PROPERTY(bool submitFailed READ submitFailed NOTIFY submitFailedChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY draftChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY draftChanged)
    Q_PROPERTY(bool willingToTravel READ willingToTravel NOTIFY draftChanged)
    Q_PROPERTY(bool comfortInPerson READ comfortInPerson NOTIFY draftChanged)
    Q_PROPERTY(bool agreeBackgroundCheck READ agreeBackgroundCheck NOTIFY draftChanged)
    Q_PROPERTY(bool agreeEthics READ agreeEthics NOTIFY draftChanged)
    Q_PROPERTY(bool agreeRevenueShare READ agreeRevenueShare NOTIFY draftChanged)
    Q_PROPERTY(bool agreeMarketing READ agreeMarketing NOTIFY draftChanged)
    Q_PROPERTY(int referenceCount READ referenceCount NOTIFY draftChanged)
    Q_PROPERTY(tav::GadgetListModel* specialtyChips READ specialtyChips CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* languageChips READ languageChips CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* regionChips READ regionChips CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* tierCards READ tierCards CONSTANT)
public:
    explicit ConciergeApplyFlowPage(QObject* parent = nullptr);
    ~ConciergeApplyFlowPage() override;

    // Binds the store and the clock and reads the store's application once
    // (once the store has opened its document); a page made by QML does this
    // itself from its scopes.
    void attach(ConciergeSurfaceController* concierge, Clock* clock);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    bool loaded() const { return m_loaded; }
    int step() const { return m_step; }
    bool submitted() const { return m_submitted; }
    bool submitting() const { return m_submitting; }
    bool submitFailed() const { return m_submitFailed; }
    bool canNext() const { return conciergeCanNext(m_draft, m_step); }
    bool canSubmit() const { return conciergeCanSubmit(m_draft); }
    bool willingToTravel() const { return m_draft.willingToTravel; }
    bool comfortInPerson() const { return m_draft.comfortInPerson; }
    bool agreeBackgroundCheck() const { return m_draft.agreeBackgroundCheck; }
    bool agreeEthics() const { return m_draft.agreeEthics; }
    bool agreeRevenueShare() const { return m_draft.agreeRevenueShare; }
    bool agreeMarketing() const { return m_draft.agreeMarketing; }
    int referenceCount() const { return int(m_draft.references.size()); }
    GadgetListModel* specialtyChips() const { return m_specialties; }
    GadgetListModel* languageChips() const { return m_languages; }
    GadgetListModel* regionChips() const { return m_regions; }
    GadgetListModel* tierCards() const { return m_tiers; }
    const ConciergeApplication& draft() const { return m_draft; }

    // What a field shows when it is made: the draft's text, a number in
    // decimal (empty for none), the certifications joined with ", ". Read
    // once: a field keeps what is typed into it.
    Q_INVOKABLE QString initialText(const QString& key) const;
    Q_INVOKABLE QString initialReference(int index, const QString& field) const;

    // The controls' changes, each patched into the draft at once. A number
    // field's text that is not a whole number patches none.
    Q_INVOKABLE void setText(const QString& key, const QString& text);
    Q_INVOKABLE void setFlag(const QString& key, bool on);
    // A chip or tier card: its value taken out of the list or added at its end.
    Q_INVOKABLE void toggle(const QString& key, const QString& value);
    // One field ("name", "relationship" or "contact") of one reference.
    Q_INVOKABLE void setReference(int index, const QString& field, const QString& text);

    // Changes the draft through its stored form (see conciergePatched).
    void patch(const nlohmann::ordered_json& changes);
    // Replaces the given fields of the reference at the index.
    void patchReference(int index, const std::optional<QString>& name, const std::optional<QString>& relationship,
                        const std::optional<QString>& contact);

    // The navigation row: "Next" and "Back" save and move by one step;
    // "Save draft" only saves; "Submit application" saves, submits and, once
    // both are written, shows the thank-you view and starts the 1.5 s
    // approval timer (which closing the page cancels).
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    Q_INVOKABLE void saveDraft();
    Q_INVOKABLE void submit();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void loadedChanged();
    void stepChanged();
    void submittedChanged();
    void submittingChanged();
    void submitFailedChanged();
    void draftChanged();

private:
    void load();
    void setDraft(ConciergeApplication draft);
    void rebuildChips();
    void moveTo(int step);
    // Starts the save; its failure is the store's to tell.
    void startSave();
    QCoro::Task<void> runSubmit();
    void setSubmitting(bool on);
    void setSubmitFailed(bool failed);

    PageScopes* m_scopes = nullptr;
    QPointer<ConciergeSurfaceController> m_concierge;
    Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    bool m_loaded = false;
    int m_step = 1;
    bool m_submitted = false;
    bool m_submitting = false;
    bool m_submitFailed = false;
    ConciergeApplication m_draft = blankConciergeApplication();
    std::shared_ptr<ClockTimer> m_approval;
    GadgetListModel* m_specialties;
    GadgetListModel* m_languages;
    GadgetListModel* m_regions;
    GadgetListModel* m_tiers;
};

} // namespace tav
