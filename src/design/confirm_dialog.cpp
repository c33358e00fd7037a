/*
 * Builds dialogs from QML text at run time, opens them over a window's content and turns their
 * outcome into something a coroutine can await. A confirmation gives the dialog a request object
 * as an initial property, then suspends until finish() sends that object's single signal, on an
 * answer or on the dialog's destruction. The QML entry point wraps the same coroutine in a task.
 */
#include "design/confirm_dialog.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace tav {

void ConfirmRequest::finish(bool confirmed)
{
    if (m_finished)
        return;
    // Set before the signal goes out, so a slot that calls finish() again while it runs finds the
    // request already answered.
    m_finished = true;
    Q_EMIT finished(confirmed);
}

QObject* openWindowDialog(QQuickItem* context, const QByteArray& source, const QString& url,
                          const QVariantMap& properties, const QString& area, bool selfDestroying)
{
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        return nullptr;
    QQmlComponent component(engine);
    // The text is compiled from memory; the URL only names it in error messages and serves as the
    // base for relative paths. A component not ready right after this call counts as failed.
    component.setData(source, QUrl(url));
    QObject* dialog =
        component.isReady() ? component.createWithInitialProperties(properties, qmlContext(context)) : nullptr;
    if (!dialog) {
        qWarning().noquote() << QStringLiteral("[%1] dialog:").arg(area) << component.errorString();
        return nullptr;
    }
    QQuickItem* content = context->window()->contentItem();
    if (selfDestroying) {
        QQmlEngine::setObjectOwnership(dialog, QQmlEngine::JavaScriptOwnership);
        dialog->setParent(content);
    } else {
        // Keeps the QML collector from deleting a dialog whose caller still holds a pointer to it
        // across a wait.
        QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    }
    // This is the visual parent, separate from the QObject parent set above, and it has to be in
    // place before open() shows the dialog there.
    dialog->setProperty("parent", QVariant::fromValue(content));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

QCoro::Task<void> dialogDestroyed(QObject* dialog)
{
    if (!dialog)
        co_return;
    // Awaited on an object that outlives the dialog: an awaited signal of an
    // object being destroyed never resumes its awaiter.
    ConfirmRequest gone;
    // The value passed is ignored; only the signal matters. `gone` lives in the coroutine's frame,
    // so it stays valid while suspended.
    QObject::connect(dialog, &QObject::destroyed, &gone, [&gone] { gone.finish(true); });
    co_await qCoro(&gone, &ConfirmRequest::finished);
}

// The texts are taken by value so that the coroutine's frame owns them; `context` is a bare
// pointer and is used only before the wait.
QCoro::Task<bool> showTavConfirmDialog(QQuickItem* context, QString title, QString message, QString confirmLabel,
                                       bool destructive, QString cancelLabel)
{
    auto request = std::make_unique<ConfirmRequest>();
    QPointer<QObject> dialog = openWindowDialog(context, "import Testavia.Design\nTavConfirmDialog {}\n",
                                                QStringLiteral("qrc:/testavia-confirm.qml"),
                                                {
                                                    {QStringLiteral("request"), QVariant::fromValue(request.get())},
                                                    {QStringLiteral("title"), title},
                                                    {QStringLiteral("message"), message},
                                                    {QStringLiteral("confirmLabel"), confirmLabel},
                                                    {QStringLiteral("destructive"), destructive},
                                                    {QStringLiteral("cancelLabel"), cancelLabel},
                                                },
                                                QStringLiteral("design"), false);
    if (!dialog)
        co_return false;
    // A dialog that goes away unanswered (its window closed) answers false.
    QObject::connect(dialog.data(), &QObject::destroyed, request.get(), [r = request.get()] { r->finish(false); });
    const bool confirmed = co_await qCoro(request.get(), &ConfirmRequest::finished);
    // Null here when the dialog's destruction ended the wait. Otherwise the dialog is removed with
    // deleteLater(), because this code may be running inside one of its own signal handlers.
    if (dialog) {
        QMetaObject::invokeMethod(dialog.data(), "close");
        dialog->deleteLater();
    }
    co_return confirmed;
}

QCoro::QmlTask TavDialogs::confirm(QQuickItem* context, const QString& title, const QString& message,
                                   const QString& confirmLabel, bool destructive, const QString& cancelLabel)
{
    return showTavConfirmDialog(context, title, message, confirmLabel, destructive, cancelLabel);
}

} // namespace tav
