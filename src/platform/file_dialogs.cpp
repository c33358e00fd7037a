#include "platform/file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace tav {

namespace {

// The dialog's outcome, as one signal to await: accepted, rejected, or the
// dialog gone with its window.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    bool accepted = false;

public Q_SLOTS:
    void accept()
    {
        accepted = true;
        Q_EMIT finished();
    }
    void reject() { Q_EMIT finished(); }

Q_SIGNALS:
    void finished();
};

QQuickWindow* applicationWindow()
{
    if (auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()); focused && qmlEngine(focused))
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible() && qmlEngine(quick))
            return quick;
    }
    return nullptr;
}

constexpr char kSaveDialog[] = R"qml(import QtQuick.Dialogs
FileDialog {
    objectName: "saveFileDialog"
    fileMode: FileDialog.SaveFile
    nameFilters: ["All files (*)"]
})qml";

} // namespace

QCoro::Task<std::optional<QString>> QuickFileDialogs::saveFile(QString suggestedFileName)
{
    QQuickWindow* window = applicationWindow();
    if (!window)
        throw FileDialogException(QStringLiteral("no application window to show the save dialog over"));
    QQmlComponent component(qmlEngine(window));
    component.setData(kSaveDialog, QUrl());
    QPointer<QObject> dialog = component.create();
    if (!dialog)
        throw FileDialogException(QStringLiteral("the save dialog could not be made: ") + component.errorString());
    dialog->setParent(window);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    dialog->setProperty("parentWindow", QVariant::fromValue(window));
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(suggestedFileName)));

    const auto outcome = std::make_unique<DialogOutcome>();
    QObject::connect(dialog, SIGNAL(accepted()), outcome.get(), SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), outcome.get(), SLOT(reject()));
    QObject::connect(dialog, SIGNAL(destroyed()), outcome.get(), SLOT(reject()));
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(outcome.get(), &DialogOutcome::finished);

    if (!dialog)
        co_return std::nullopt;
    const QUrl chosen = dialog->property("selectedFile").toUrl();
    dialog->deleteLater();
    if (!outcome->accepted || !chosen.isLocalFile())
        co_return std::nullopt;
    co_return chosen.toLocalFile();
}

} // namespace tav

#include "file_dialogs.moc"
