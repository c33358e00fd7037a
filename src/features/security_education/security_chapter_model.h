#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class PreferenceStore;
class SecurityProgress;

// The preference key of the chapter coach's dismissal: "1" once the coach has
// been closed, one key for the whole course. A plain text: it says nothing of
// the owner.
inline const QString securityCoachKey = QStringLiteral("tav.security.coach.dismissed");

// Whether a stored value dismisses the coach: exactly "1"; anything else, or
// nothing, leaves it shown.
bool securityCoachDismissed(const std::optional<QString>& stored);

// One chapter of the picker's flyout.
struct SecPickerItem {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString numberText MEMBER numberText)
    Q_PROPERTY(bool current MEMBER current)
public:
    QString slug;
    QString numberText; // "07"
    bool current = false; // the chapter the page shows
    bool operator==(const SecPickerItem&) const = default;
};

// What the chapter page shows that follows from its slug and the course's
// progress: whether the slug is a chapter, its number and act, its
// neighbours, whether it is completed, the picker's rows; the coach's
// dismissal, read once for the page's life; and the widths from which the
// page's pairs stand side by side. A change of slug (the page kept while
// moving between chapters) updates all of it but the coach's flag.
class SecurityChapterModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: the progress and the preference store
    // are read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged FINAL)
    // The slug is a chapter of the course.
    Q_PROPERTY(bool found READ found NOTIFY slugChanged FINAL)
    Q_PROPERTY(int number READ number NOTIFY slugChanged FINAL)
    Q_PROPERTY(QString numberText READ numberText NOTIFY slugChanged FINAL)
    Q_PROPERTY(int total READ total CONSTANT FINAL)
    // The act, 0 to 2, and whether this chapter opens it (1, 3 and 9).
    Q_PROPERTY(int act READ act NOTIFY slugChanged FINAL)
    Q_PROPERTY(bool opensAct READ opensAct NOTIFY slugChanged FINAL)
    // The neighbours' slugs; empty on the first and last chapters.
    Q_PROPERTY(QString previousSlug READ previousSlug NOTIFY slugChanged FINAL)
    Q_PROPERTY(QString nextSlug READ nextSlug NOTIFY slugChanged FINAL)
    Q_PROPERTY(bool first READ first NOTIFY slugChanged FINAL)
    Q_PROPERTY(bool last READ last NOTIFY slugChanged FINAL)
    // "Chapter 3 of 12": English words in every language, plain decimal.
    Q_PROPERTY(QString positionText READ positionText NOTIFY slugChanged FINAL)
    // The reward's way on: "Continue to Chapter 04" (English words in every
    // language, the next chapter's number in two digits); empty on the last.
    Q_PROPERTY(QString continueText READ continueText NOTIFY slugChanged FINAL)
    // The static panel shows the sample phrase: the recovery-phrase chapter.
    Q_PROPERTY(bool showsPhraseSample READ showsPhraseSample NOTIFY slugChanged FINAL)
    // "Chapter not found: <slug>", English in every language.
    Q_PROPERTY(QString notFoundText READ notFoundText NOTIFY slugChanged FINAL)
    // Whether the progress holds this chapter; follows it.
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged FINAL)
    Q_PROPERTY(bool coachDismissed READ coachDismissed NOTIFY coachDismissedChanged FINAL)
public:
    static constexpr int kTotal = 12;
    // The page links stand side by side from this window width, and the
    // static panel's two cards from the next.
    static constexpr qreal kLinksSideBySide = 600;
    static constexpr qreal kCardsSideBySide = 640;

    explicit SecurityChapterModel(QObject* parent = nullptr);

    // Follows this progress and reads the coach's flag from this store; made
    // in QML it takes the scopes' own.
    void attach(SecurityProgress& progress, PreferenceStore& store);

    const QString& slug() const { return m_slug; }
    void setSlug(const QString& slug);

    bool found() const { return m_number > 0; }
    int number() const { return m_number; }
    QString numberText() const;
    int total() const { return kTotal; }
    int act() const { return m_act; }
    bool opensAct() const { return m_opensAct; }
    const QString& previousSlug() const { return m_previous; }
    const QString& nextSlug() const { return m_next; }
    bool first() const { return found() && m_previous.isEmpty(); }
    bool last() const { return found() && m_next.isEmpty(); }
    QString positionText() const;
    QString notFoundText() const;
    QString continueText() const;
    bool showsPhraseSample() const { return m_key == u"recoveryPhrase"; }
    bool completed() const { return m_completed; }
    bool coachDismissed() const { return m_coachDismissed; }

    // Hides the coach at once and stores "1" under the coach's key, without
    // waiting for the write; a failed write is one "[security]" line, and the
    // coach stays hidden while the page lives.
    Q_INVOKABLE void dismissCoach();

    // The picker's chapters of act 0, 1 or 2, the shown one marked (an item
    // model each, kept for the model's life); null for any other number.
    Q_INVOKABLE tav::GadgetListModel* pickerItems(int act) const;

    Q_INVOKABLE static bool linksSideBySide(qreal windowWidth) { return windowWidth >= kLinksSideBySide; }
    Q_INVOKABLE static bool cardsSideBySide(qreal windowWidth) { return windowWidth >= kCardsSideBySide; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void slugChanged();
    void completedChanged();
    void coachDismissedChanged();

private:
    void derive();
    void refreshCompleted();
    void readCoachOnce();

    PageScopes* m_scopes = nullptr;
    QPointer<SecurityProgress> m_progress;
    PreferenceStore* m_store = nullptr;
    QString m_slug;
    QString m_key; // the chapter's key, empty for no chapter
    int m_number = 0;
    int m_act = 0;
    bool m_opensAct = false;
    QString m_previous;
    QString m_next;
    bool m_completed = false;
    bool m_coachRead = false;
    bool m_coachDismissed = false;
    QList<GadgetListModel*> m_picker;
};

} // namespace tav
