/*
 * Runs a set of promise cards that can be turned one by one or together, and fills the model that
 * holds them. Each action computes a new CovenantState from the current one; apply stores it,
 * rebuilds the rows and signals, but only if the state differs. The rows join the fixed promise
 * table, the flip state and, once a message set is given, the texts. A change of message set
 * rebuilds the rows and keeps the cards as they are turned.
 */
#include "features/security_education/proofs/covenant_controller.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

namespace tav {

namespace {

CovenantPromise promise(const char* key, const char* icon, const char* number, const char* slug)
{
    // The braces fill the fields by position. All four are strings, so two swapped arguments would
    // still compile.
    return {QString::fromLatin1(key), QString::fromLatin1(icon), QString::fromLatin1(number), QString::fromLatin1(slug)};
}

// The message keys' promise part: "NothingToSell" for "nothing-to-sell";
// the right to leave for any other key.
QString messagePart(const QString& key)
{
    if (key == u"nothing-to-sell")
        return QStringLiteral("NothingToSell");
    if (key == u"no-weakening")
        return QStringLiteral("NoWeakening");
    if (key == u"no-retention")
        return QStringLiteral("NoRetention");
    return QStringLiteral("RightToLeave");
}

} // namespace

const QList<CovenantPromise>& covenantPromises()
{
    // Number and slug must name the same course chapter, as "07" and "secret-garden" do; nothing
    // here checks the pair against the course table. The order of this list is also the order of
    // the cards.
    static const QList<CovenantPromise> promises{
        promise("nothing-to-sell", "auto_awesome", "01", "zero-knowledge"),
        promise("no-weakening", "lock", "02", "recovery-phrase"),
        promise("no-retention", "local_fire_department", "07", "secret-garden"),
        promise("right-to-leave", "explore", "11", "sovereignty"),
    };
    return promises;
}

QStringList covenantPromiseKeys()
{
    QStringList keys;
    for (const CovenantPromise& s : covenantPromises())
        keys.append(s.key);
    return keys;
}

CovenantCopy covenantCopy(const AppLocalizations& messages, const QString& key)
{
    const QString part = messagePart(key);
    // For "no-retention" and kind "BackText" the key is
    // "securityEducationCovenantNoRetentionBackText".
    const auto pick = [&](const char* kind) {
        return messages.text(QStringLiteral("securityEducationCovenant") + part + QLatin1String(kind));
    };
    // Filled by position, so this order must follow the fields of CovenantCopy.
    return {pick("FrontTitle"), pick("FrontText"), pick("BackTitle"),
            pick("BackText"),   pick("Chapter"),   pick("CardLabel")};
}

QString covenantLinkText(const AppLocalizations& messages, const CovenantPromise& promise)
{
    return messages.format(QStringLiteral("securityEducationCovenantOpenSection"),
                           {{QStringLiteral("number"), promise.numberText},
                            {QStringLiteral("chapter"), covenantCopy(messages, promise.key).chapterName}});
}

CovenantState CovenantState::initial()
{
    CovenantState state;
    // Each promise gets an entry at the start, because allTurned and reset change only entries
    // already in the map.
    for (const QString& key : covenantPromiseKeys())
        state.flipped.insert(key, false);
    return state;
}

bool CovenantState::allFlipped() const
{
    // Walks the promise table rather than the map, so only the keys of real promises decide the
    // answer.
    for (const QString& key : covenantPromiseKeys())
        if (!isFlipped(key))
            return false;
    return true;
}

int CovenantState::flippedCount() const
{
    int count = 0;
    for (const QString& key : covenantPromiseKeys())
        count += isFlipped(key) ? 1 : 0;
    return count;
}

CovenantState CovenantState::toggled(const QString& key) const
{
    CovenantState next = *this;
    // Only the copy is changed; the current state stays intact, which lets apply compare the two.
    next.flipped.insert(key, !isFlipped(key));
    return next;
}

CovenantState CovenantState::allTurned() const
{
    // A mixed set is turned to the back first: with two of four flipped the target is true, and
    // with all four flipped it is false.
    const bool target = !allFlipped();
    CovenantState next = *this;
    for (auto it = next.flipped.begin(); it != next.flipped.end(); ++it)
        it.value() = target;
    return next;
}

CovenantState CovenantState::reset() const
{
    // If no card is flipped the copy stays equal to the current state, and apply then does
    // nothing.
    CovenantState next = *this;
    for (auto it = next.flipped.begin(); it != next.flipped.end(); ++it)
        it.value() = false;
    return next;
}

CovenantController::CovenantController(QObject* parent)
    : QObject(parent), m_cards(GadgetListModel::of<CovenantCard>(this))
{
    // Fills the model at once, so the cards are there before setMessages is called.
    refreshCards();
}

void CovenantController::setMessages(MessageSet* messages)
{
    if (messages == m_messages)
        return;
    m_messages = messages;
    // Sent before the rows are rebuilt, so a directly connected handler still finds the old texts
    // in the model. In apply the order is the other way round.
    Q_EMIT messagesChanged();
    refreshCards();
}

QString CovenantController::closingText(MessageSet* messages, const QColor& main, const QColor& accent)
{
    if (!messages)
        return {};
    const AppLocalizations& texts = messages->messages();
    const auto part = [](const QColor& color, const QString& text) {
        // HexArgb writes the alpha first, so opaque red is "#ffff0000". The text is escaped
        // because the result is markup: a "<" or "&" in a message must show as a character and not
        // start a tag or entity.
        return QStringLiteral("<font color=\"") + color.name(QColor::HexArgb) + QStringLiteral("\">")
               + text.toHtmlEscaped() + QStringLiteral("</font>");
    };
    return part(main, texts.text(QStringLiteral("securityEducationCovenantClosingMain"))) + u' '
           + part(accent, texts.text(QStringLiteral("securityEducationCovenantClosingAccent")));
}

void CovenantController::toggle(const QString& key) { apply(m_state.toggled(key)); }

void CovenantController::flipAll() { apply(m_state.allTurned()); }

void CovenantController::resetAll() { apply(m_state.reset()); }

void CovenantController::apply(CovenantState next)
{
    // Leaves the model and the signal alone when an action has no effect, such as a reset with no
    // card flipped.
    if (next == m_state)
        return;
    m_state = std::move(next);
    // The rows are replaced before the signal, so handlers of changed find a model that matches
    // the new state.
    refreshCards();
    Q_EMIT changed();
}

void CovenantController::refreshCards()
{
    QList<CovenantCard> cards;
    for (const CovenantPromise& s : covenantPromises()) {
        CovenantCard card;
        card.key = s.key;
        card.icon = s.icon;
        card.numberText = s.numberText;
        card.slug = s.slug;
        card.flipped = m_state.isFlipped(s.key);
        // Without a message set the text fields stay empty, but key, icon, number, slug and flip
        // state are still filled, so the number of cards and their turning do not depend on the
        // texts.
        if (m_messages) {
            const AppLocalizations& messages = m_messages->messages();
            const CovenantCopy copy = covenantCopy(messages, s.key);
            card.frontTitle = copy.frontTitle;
            card.frontText = copy.frontText;
            card.backTitle = copy.backTitle;
            card.backText = copy.backText;
            card.chapterName = copy.chapterName;
            card.accessibleLabel = copy.accessibleLabel;
            card.linkText = covenantLinkText(messages, s);
        }
        cards.append(card);
    }
    // Replaces the full list each time, even when a single card was turned.
    m_cards->setRows(cards);
}

} // namespace tav
