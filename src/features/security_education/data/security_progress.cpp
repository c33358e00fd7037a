/*
 * Keeps the list of completed chapters in memory and mirrors it to a preference store as JSON. The
 * stored text is parsed and filtered once, in the constructor; after that markComplete extends the
 * list, signals the change and starts a write of the whole list. QML gets the instance that the
 * scope holds, through create.
 */
#include "features/security_education/data/security_progress.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/security_education/data/sec_sections.h"
#include "features/security_education/security_education_scope.h"
#include "platform/preference_store.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QQmlEngine>

namespace tav {

QStringList readSecurityProgress(const std::optional<QString>& stored)
{
    if (!stored)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QStringList slugs;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString())
            continue;
        const QString slug = element.toString();
        // A stored ["quantum", 5, "quantum", "x"] comes out as just "quantum".
        if (secSectionForSlug(slug) && !slugs.contains(slug))
            slugs.append(slug);
    }
    return slugs;
}

SecurityProgress::SecurityProgress(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_completed(readSecurityProgress(store.getString(securityProgressKey)))
{
}

SecurityProgress::~SecurityProgress() = default;

SecurityProgress* SecurityProgress::create(QQmlEngine* engine, QJSEngine*)
{
    SecurityProgress* progress = &ScopeRegistry::fromEngine(engine).get<SecurityEducationScope>().progress();
    // The object belongs to the C++ side, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(progress, QJSEngine::CppOwnership);
    return progress;
}

void SecurityProgress::markComplete(const QString& slug)
{
    if (m_completed.contains(slug) || !secSectionForSlug(slug))
        return;
    QStringList next = m_completed;
    next.append(slug);
    m_completed = std::move(next);
    // Sent after m_completed is replaced, so a handler that reads the list finds the new chapter
    // in it.
    Q_EMIT completedChanged();
    const QString document =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(m_completed)).toJson(QJsonDocument::Compact));
    // The document is made from the filtered list plus the new slug, so entries dropped on reading
    // are not carried into it.
    runInBackground(m_store.setString(securityProgressKey, document), this, {QStringLiteral("security"), {}});
}

} // namespace tav
