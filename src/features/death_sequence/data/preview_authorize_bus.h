#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tav {

// The one signal the guided walkthrough sends to a role portal: a count that
// only rises, 0 when made and never reset for the life of the scope. Only a
// rise means something, its value does not. A listener hears the rises that
// come while it listens, in the order listeners connected; a rise nobody
// heard is not replayed for a listener that comes later.
class PreviewAuthorizeBus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    // No default: QML must make it through create().
    explicit PreviewAuthorizeBus(QObject* parent) : QObject(parent) {}
    // The scope's bus (QML reaches it through the registry).
    static PreviewAuthorizeBus* create(QQmlEngine* engine, QJSEngine*);

    int count() const { return m_count; }
    // Adds one and tells every listener; answers the new count.
    Q_INVOKABLE int fire();

Q_SIGNALS:
    // The count went from previous to count (always a rise).
    void rose(int previous, int count);
    void countChanged();

private:
    int m_count = 0;
};

} // namespace tav
