#pragma once

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>
class QQmlEngine;
class QJSEngine;

namespace tav {

// The answer of one open confirmation dialog: the first finish() wins, so a
// close that follows the confirm button cannot turn true into false.
class ConfirmRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showTavConfirmDialog")
public:
    explicit ConfirmRequest(QObject* parent = nullptr) : QObject(parent) {}
    bool isFinished() const { return m_finished; }
    Q_INVOKABLE void finish(bool confirmed);
Q_SIGNALS:
    void finished(bool confirmed);

private:
    bool m_finished = false;
};

// Makes the QML document `source` in the window of `context` with its initial
// properties, places it over the window's content and opens it; nullptr when
// it cannot be made (one "[area] dialog: …" line says why). A dialog that
// destroys itself once closed (`selfDestroying`) is parented to the window's
// content, which keeps the collector off it and takes it along when the
// window goes first; any other stays its caller's to delete.
QObject* openWindowDialog(QQuickItem* context, const QByteArray& source, const QString& url,
                          const QVariantMap& properties, const QString& area, bool selfDestroying);
// Completes once `dialog` has been destroyed.
QCoro::Task<void> dialogDestroyed(QObject* dialog);

// Shows the application's modal confirmation dialog in the window of
// `context` and completes with true when the confirm action is pressed; with
// false on the cancel button ("Cancel" unless `cancelLabel` names it), a press
// outside the dialog, the escape key, or when the dialog goes away unanswered.
// The colours are those of the palette at the moment it opens.
QCoro::Task<bool> showTavConfirmDialog(QQuickItem* context, QString title, QString message, QString confirmLabel,
                                       bool destructive, QString cancelLabel = {});

// QML's way in: TavDialogs.confirm(item, title, message, label, destructive
// [, cancelLabel]).then(function (confirmed) { ... }).
class TavDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TavDialogs(QObject* parent) : QObject(parent) {}
    static TavDialogs* create(QQmlEngine*, QJSEngine*) { return new TavDialogs(nullptr); }

    Q_INVOKABLE QCoro::QmlTask confirm(QQuickItem* context, const QString& title, const QString& message,
                                       const QString& confirmLabel, bool destructive,
                                       const QString& cancelLabel = QString());
};

} // namespace tav
