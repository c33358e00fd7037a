#pragma once

#include "design/tav_palette.h"
#include "l10n/l10n.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tav {

class AppLocalizations;

// What the role portals of the walkthrough share besides their controls: the
// three tones that mark outcomes, the person stepper's arithmetic and three
// text helpers.

// The stepper's neighbours of `index` among `count` places; both wrap.
int dsCyclerPrevious(int index, int count);
int dsCyclerNext(int index, int count);

// The words of a relationship key ("uncle", "bestFriend", ...) in the given
// messages; a key the cast does not use comes back as it is.
QString relationshipLabel(const AppLocalizations& messages, const QString& key);

// The first letters of the first two words, upper case: "Devika
// Desai-Kingsley" gives "DD". Runs of spaces count as one.
QString dsInitials(const QString& name);

// "YYYY-MM-DD HH:MM:SS" in the process's time zone for a time in
// milliseconds since the epoch; "..." for none.
QString dsTimestamp(std::optional<std::int64_t> msSinceEpoch);

// A date or time inside a text of the given messages: in a right-to-left
// language isolated left to right, so that a date is not read backwards and
// a timestamp shows its date before its time; as it is otherwise.
QString dsLeftToRight(const AppLocalizations& messages, const QString& text);

// The portals' tones, the same in both themes: green for confirmed and
// complete, rose for disputed, amber for more time asked; each strong, light
// and the palest shade the alert texts use.
struct DsTones {
    static QColor green() { return QColor::fromRgba(0xFF10B981); }
    static QColor greenLight() { return QColor::fromRgba(0xFF6EE7B7); }
    static QColor rose() { return QColor::fromRgba(0xFFF43F5E); }
    static QColor roseLight() { return QColor::fromRgba(0xFFFDA4AF); }
    static QColor rosePale() { return QColor::fromRgba(0xFFFECDD3); }
    static QColor amber() { return QColor::fromRgba(0xFFF59E0B); }
    static QColor amberLight() { return QColor::fromRgba(0xFFFCD34D); }
    static QColor amberPale() { return QColor::fromRgba(0xFFFDE68A); }
};

// The kit as QML reaches it: the tones, a diagonal gradient for the cards
// and the helpers above.
class DsKit : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/message_set.h")
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor green READ green CONSTANT FINAL)
    Q_PROPERTY(QColor greenLight READ greenLight CONSTANT FINAL)
    Q_PROPERTY(QColor rose READ rose CONSTANT FINAL)
    Q_PROPERTY(QColor roseLight READ roseLight CONSTANT FINAL)
    Q_PROPERTY(QColor rosePale READ rosePale CONSTANT FINAL)
    Q_PROPERTY(QColor amber READ amber CONSTANT FINAL)
    Q_PROPERTY(QColor amberLight READ amberLight CONSTANT FINAL)
    Q_PROPERTY(QColor amberPale READ amberPale CONSTANT FINAL)
public:
    using QObject::QObject;
    static DsKit* create(QQmlEngine*, QJSEngine*) { return new DsKit; }

    QColor green() const { return DsTones::green(); }
    QColor greenLight() const { return DsTones::greenLight(); }
    QColor rose() const { return DsTones::rose(); }
    QColor roseLight() const { return DsTones::roseLight(); }
    QColor rosePale() const { return DsTones::rosePale(); }
    QColor amber() const { return DsTones::amber(); }
    QColor amberLight() const { return DsTones::amberLight(); }
    QColor amberPale() const { return DsTones::amberPale(); }

    // The colours spread evenly from the top-left corner to the bottom-right
    // one (top-right to bottom-left when `rtl`).
    Q_INVOKABLE tav::TavGradient diagonal(const QList<QColor>& colors, bool rtl) const;
    Q_INVOKABLE int cyclerPrevious(int index, int count) const { return dsCyclerPrevious(index, count); }
    Q_INVOKABLE int cyclerNext(int index, int count) const { return dsCyclerNext(index, count); }
    Q_INVOKABLE QString relationshipLabel(tav::MessageSet* messages, const QString& key) const;
    Q_INVOKABLE QString dsInitials(const QString& name) const { return tav::dsInitials(name); }
    // A number of milliseconds, or undefined.
    Q_INVOKABLE QString dsTimestamp(const QVariant& msSinceEpoch) const;
};

// The messages of a message set, English when there is none yet.
const AppLocalizations& dsMessagesOf(const MessageSet* messages);

// A time of the record (a number of milliseconds, or undefined) as an
// optional.
std::optional<std::int64_t> dsOptionalTime(const QVariant& value);

} // namespace tav
