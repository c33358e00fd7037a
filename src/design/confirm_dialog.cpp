#include "design/confirm_dialog.h"

#include <QCoroSignal>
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
    m_finished = true;
    Q_EMIT finished(confirmed);
}

namespace {

// Builds and opens the dialog; returns it, or nullptr when it cannot be shown.
QObject* openDialog(QQuickItem* context, ConfirmRequest* request, const QString& title, const QString& message,
                    const QString& confirmLabel, bool destructive, const QString& cancelLabel)
{
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        return nullptr;
    QQmlComponent component(engine);
    component.setData("import Testavia.Design\nTavConfirmDialog {}\n", QUrl(QStringLiteral("qrc:/testavia-confirm.qml")));
    if (!component.isReady()) {
        qWarning().noquote() << "[design] confirm dialog:" << component.errorString();
        return nullptr;
    }
    QObject* dialog = component.createWithInitialProperties(
        {
            {QStringLiteral("request"), QVariant::fromValue(request)},
            {QStringLiteral("title"), title},
            {QStringLiteral("message"), message},
            {QStringLiteral("confirmLabel"), confirmLabel},
            {QStringLiteral("destructive"), destructive},
            {QStringLiteral("cancelLabel"), cancelLabel},
        },
        qmlContext(context));
    if (!dialog) {
        qWarning().noquote() << "[design] confirm dialog:" << component.errorString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setProperty("parent", QVariant::fromValue(context->window()->contentItem()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

} // namespace

QCoro::Task<bool> showTavConfirmDialog(QQuickItem* context, QString title, QString message, QString confirmLabel,
                                       bool destructive, QString cancelLabel)
{
    auto request = std::make_unique<ConfirmRequest>();
    QPointer<QObject> dialog = openDialog(context, request.get(), title, message, confirmLabel, destructive, cancelLabel);
    if (!dialog)
        co_return false;
    // A dialog that goes away unanswered (its window closed) answers false.
    QObject::connect(dialog.data(), &QObject::destroyed, request.get(), [r = request.get()] { r->finish(false); });
    const bool confirmed = co_await qCoro(request.get(), &ConfirmRequest::finished);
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
