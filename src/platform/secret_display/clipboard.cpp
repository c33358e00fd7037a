#include "platform/secret_display/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tav {

namespace {

QClipboard& systemClipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ClipboardException(QStringLiteral("no clipboard without a graphical application"));
    return *QGuiApplication::clipboard();
}

} // namespace

std::optional<QString> SystemClipboard::readText()
{
    const QMimeData* data = systemClipboard().mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void SystemClipboard::setMimeData(std::unique_ptr<QMimeData> data) { systemClipboard().setMimeData(data.release()); }

std::unique_ptr<QMimeData> secretMimeData(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
#ifdef Q_OS_WIN
    // Qt registers a clipboard format of the given name for these mime types.
    // The first format's content does not matter; the other two hold a DWORD 0.
    const auto format = [](const char* name) {
        return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
    };
    const QByteArray dwordZero(4, '\0');
    data->setData(format("ExcludeClipboardContentFromMonitorProcessing"), QByteArray(1, '\0'));
    data->setData(format("CanIncludeInClipboardHistory"), dwordZero);
    data->setData(format("CanUploadToCloudClipboard"), dwordZero);
#else
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#endif
    return data;
}

} // namespace tav
