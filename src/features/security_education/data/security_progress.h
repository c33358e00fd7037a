#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tav {

class PreferenceStore;

// The preference key of the completed chapters: a plain text holding a JSON
// array of slugs in the order they were completed. It names course chapters
// only, nothing of the owner's, so it is not sealed.
inline const QString securityProgressKey = QStringLiteral("tav.security.progress.v1");

// The completed slugs a stored value holds: none for no value, text that is
// not JSON or JSON that is not an array; elements that are not strings or not
// a chapter's slug are dropped, and a repeated slug keeps its first place.
QStringList readSecurityProgress(const std::optional<QString>& stored);

// The chapters whose live proof has been completed, in completion order. It
// reads the stored list once, when made, and never writes on reading, so a
// stored value it cannot use stays as it is until the next completion. Only
// grows: markComplete is the one writer, and nothing removes a chapter.
class SecurityProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList completed READ completed NOTIFY completedChanged FINAL)
public:
    explicit SecurityProgress(PreferenceStore& store, QObject* parent = nullptr);
    ~SecurityProgress() override;
    // The scope's progress (QML reaches it through the registry).
    static SecurityProgress* create(QQmlEngine* engine, QJSEngine*);

    const QStringList& completed() const { return m_completed; }
    Q_INVOKABLE bool isComplete(const QString& slug) const { return m_completed.contains(slug); }

    // Records a chapter as completed: a slug already recorded or not of the
    // course changes nothing. Otherwise it is appended, completedChanged is
    // emitted once, and the whole list is written in the background, never
    // awaited; a failed write is one "[security]" line, and the chapter stays
    // completed in memory for the run.
    Q_INVOKABLE void markComplete(const QString& slug);

Q_SIGNALS:
    void completedChanged();

private:
    PreferenceStore& m_store;
    QStringList m_completed;
};

} // namespace tav
