#pragma once

#include "design/gadget_list_model.h"
#include "l10n/message_set.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class MessageSet;

// One of the covenant's four promises: its key, the icon of its front, and
// the chapter its back links to (two-digit number and slug).
struct CovenantPromise {
    QString key;
    QString icon;
    QString numberText;
    QString slug;
    bool operator==(const CovenantPromise&) const = default;
};

// The four promises in display order.
const QList<CovenantPromise>& covenantPromises();
// The keys of the four, in the same order.
QStringList covenantPromiseKeys();

// The six texts of a promise in a message set. Any key other than the first
// three reads as the right to leave.
struct CovenantCopy {
    QString frontTitle;
    QString frontText;
    QString backTitle;
    QString backText;
    QString chapterName;
    QString accessibleLabel;
};
CovenantCopy covenantCopy(const AppLocalizations& messages, const QString& key);

// The caption of a back's link pill: "Open Section 07  ·  The Secret Garden →".
QString covenantLinkText(const AppLocalizations& messages, const CovenantPromise& promise);

// Which cards show their backs: the four keys, all false when made. A value,
// replaced whole by the controller's operations.
struct CovenantState {
    QMap<QString, bool> flipped;

    static CovenantState initial();
    bool isFlipped(const QString& key) const { return flipped.value(key, false); }
    // All four promises show their backs.
    bool allFlipped() const;
    int flippedCount() const;
    bool operator==(const CovenantState&) const = default;

    // The key turned over; a key not held counts as not flipped.
    CovenantState toggled(const QString& key) const;
    // Every key set to the opposite of allFlipped, as it stood before any
    // change: all four hidden when all were shown, else all four shown.
    CovenantState allTurned() const;
    // Every key back on its front.
    CovenantState reset() const;
};

// One card as the covenant page lays it out.
struct CovenantCard {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString iconName MEMBER icon)
    Q_PROPERTY(QString numberText MEMBER numberText)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(bool flipped MEMBER flipped)
    Q_PROPERTY(QString frontTitle MEMBER frontTitle)
    Q_PROPERTY(QString frontText MEMBER frontText)
    Q_PROPERTY(QString backTitle MEMBER backTitle)
    Q_PROPERTY(QString backText MEMBER backText)
    Q_PROPERTY(QString chapterName MEMBER chapterName)
    Q_PROPERTY(QString accessibleLabel MEMBER accessibleLabel)
    Q_PROPERTY(QString linkText MEMBER linkText)
public:
    QString key;
    QString icon;
    QString numberText;
    QString slug;
    bool flipped = false;
    QString frontTitle;
    QString frontText;
    QString backTitle;
    QString backText;
    QString chapterName;
    QString accessibleLabel;
    QString linkText;
    bool operator==(const CovenantCard&) const = default;
};

// The covenant proof's state: its cards as an item model, in the language of
// `messages`, and the operations of its toolbar and cards. One change signal
// follows every change of the flags.
class CovenantController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::MessageSet* messages READ messages WRITE setMessages NOTIFY messagesChanged FINAL)
    Q_PROPERTY(tav::GadgetListModel* cards READ cards CONSTANT FINAL)
    Q_PROPERTY(bool allFlipped READ allFlipped NOTIFY changed FINAL)
    Q_PROPERTY(int flippedCount READ flippedCount NOTIFY changed FINAL)
public:
    explicit CovenantController(QObject* parent = nullptr);

    const CovenantState& state() const { return m_state; }
    MessageSet* messages() const { return m_messages; }
    void setMessages(MessageSet* messages);
    GadgetListModel* cards() const { return m_cards; }
    bool allFlipped() const { return m_state.allFlipped(); }
    int flippedCount() const { return m_state.flippedCount(); }

    // The cards stand in two rows of two on a screen at least 700 wide,
    // stacked on a narrower one.
    Q_INVOKABLE static bool cardsInGrid(qreal screenWidth) { return screenWidth >= 700; }

    // The closing paragraph of a message set as styled text: its main part in
    // `main`, a space, then its accent in `accent`; the texts escaped.
    Q_INVOKABLE static QString closingText(tav::MessageSet* messages, const QColor& main, const QColor& accent);

    Q_INVOKABLE bool isFlipped(const QString& key) const { return m_state.isFlipped(key); }
    Q_INVOKABLE void toggle(const QString& key);
    Q_INVOKABLE void flipAll();
    Q_INVOKABLE void resetAll();

Q_SIGNALS:
    void messagesChanged();
    void changed();

private:
    void apply(CovenantState next);
    void refreshCards();

    CovenantState m_state = CovenantState::initial();
    QPointer<MessageSet> m_messages;
    GadgetListModel* m_cards;
};

} // namespace tav
