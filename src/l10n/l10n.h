#pragma once

#include "l10n/app_localizations.h"

#include <QFuture>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

// One language's messages as QML sees them: each plain message is a read-only
// property (L10n.tr.appTitle, or L10n.tr[key]); messages with arguments are
// methods. The properties are those of the English texts, written into the
// class when the application is built (cmake/merge_messages.cmake), so a set
// costs nothing to make and QML reads a text like any other property.
class MessageSet : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
    // One property per plain text (appTitle, …), written by the build.
#include "l10n/message_text_properties.inc"
public:
    MessageSet(const AppLocalizations& messages, QObject* parent);

    QString localeName() const { return m_messages.localeName(); }
    const AppLocalizations& messages() const { return m_messages; }
    // The text of a plain message; an invalid value for any other key.
    QVariant value(const QString& key) const;

    Q_INVOKABLE QString format(const QString& key, const QVariantMap& args) const;
    Q_INVOKABLE QString plural(const QString& key, qint64 count, const QVariantMap& args = {}) const;

    Q_INVOKABLE QString conciergeTiersSlots(qint64 n) const { return m_messages.conciergeTiersSlots(n); }
    Q_INVOKABLE QString quickAddItemsCommitButton(qint64 n) const { return m_messages.quickAddItemsCommitButton(n); }
    Q_INVOKABLE QString quickAddItemsSuccessMessage(qint64 n, const QString& section) const
    {
        return m_messages.quickAddItemsSuccessMessage(n, section);
    }
    Q_INVOKABLE QString businessRecipientsListCount(qint64 n) const { return m_messages.businessRecipientsListCount(n); }
    Q_INVOKABLE QString accessRolesSectionCount(qint64 n) const { return m_messages.accessRolesSectionCount(n); }
    Q_INVOKABLE QString legacyPreviewSectionCount(qint64 n) const { return m_messages.legacyPreviewSectionCount(n); }
    Q_INVOKABLE QString legacyPreviewDestroyedNote(qint64 n) const { return m_messages.legacyPreviewDestroyedNote(n); }
    Q_INVOKABLE QString findProResults(qint64 n) const { return m_messages.findProResults(n); }

private:
    // The text of the index-th property; a text the language lacks reads as
    // AppLocalizations::text gives it.
    QString textAt(int index) const;

    const AppLocalizations& m_messages;
};

// The message set of the UI language (its locale). QML reads texts through `tr`, which is
// replaced whole when the language changes, so every binding that read a text
// is evaluated again.
class L10n : public QObject {
    Q_OBJECT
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
