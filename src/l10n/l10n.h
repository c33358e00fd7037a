#pragma once

#include "l10n/app_localizations.h"

#include <QFuture>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

// Its properties change with every plain message added, so only what reads
// them includes "l10n/message_set.h"; the rest of the program sees a pointer.
class MessageSet;


// The message set of the UI language (its locale). QML reads texts through `tr`, which is
// replaced whole when the language changes, so every binding that read a text
// is evaluated again.
class L10n : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/message_set.h")
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(bool rtl READ rtl NOTIFY localeChanged)
    Q_PROPERTY(tav::MessageSet* tr READ tr NOTIFY localeChanged)
    // The application's name in the language: the window's title, read
    // without building the message set.
    Q_PROPERTY(QString appTitle READ appTitle NOTIFY localeChanged)
    // What points forward and back in the reading direction: the arrow
    // character (" →" after a link's text), the icon names of the arrows and
    // chevrons. A right-to-left language has their mirror images.
    Q_PROPERTY(QString forwardArrow READ forwardArrow NOTIFY localeChanged)
    Q_PROPERTY(QString forwardIcon READ forwardIcon NOTIFY localeChanged)
    Q_PROPERTY(QString backIcon READ backIcon NOTIFY localeChanged)
    Q_PROPERTY(QString forwardChevron READ forwardChevron NOTIFY localeChanged)
    Q_PROPERTY(QString backChevron READ backChevron NOTIFY localeChanged)
    // The locales of the language menu in menu order; nativeName() names each.
    Q_PROPERTY(QStringList pickerLocales READ pickerLocales CONSTANT)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit L10n(QObject* parent);
    ~L10n() override;
    static L10n* create(QQmlEngine* engine, QJSEngine*);

    const QString& locale() const { return m_locale; }
    bool rtl() const;
    QStringList pickerLocales() const;
    // A supported locale's name in its own language; "" for any other.
    Q_INVOKABLE QString nativeName(const QString& locale) const;
    QString forwardArrow() const { return rtl() ? QStringLiteral("←") : QStringLiteral("→"); }
    QString forwardIcon() const { return rtl() ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"); }
    QString backIcon() const { return rtl() ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"); }
    QString forwardChevron() const { return rtl() ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"); }
    QString backChevron() const { return rtl() ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"); }
    // Built on first use: start-up shows the window before any text.
    MessageSet* tr() const;
    // Starts reading the messages of the current language on a worker, which
    // tr() then takes (waiting for them if they are not read yet): start-up
    // asks for them while the window is built, so the first page finds them.
    void prepareMessageSet();
    const AppLocalizations& messages() const { return lookupAppLocalizations(m_locale); }
    QString appTitle() const;

    // Switches to a supported locale; any other code is ignored.
    void setLocale(const QString& locale);

Q_SIGNALS:
    void localeChanged();

private:
    QString m_locale;
    mutable QHash<QString, MessageSet*> m_sets;
    // The languages whose messages a worker reads or has read.
    QHash<QString, QFuture<void>> m_prepared;
};

} // namespace tav
