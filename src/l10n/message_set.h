#pragma once

#include "l10n/app_localizations.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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

} // namespace tav
