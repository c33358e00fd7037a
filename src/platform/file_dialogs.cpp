#include "platform/file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <string_view>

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

constexpr char kOpenDialog[] = R"qml(import QtQuick.Dialogs
FileDialog {
    objectName: "openFileDialog"
    nameFilters: ["All files (*)"]
})qml";

QString startFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

// Makes the dialog of `qml` over the application's window with `properties`,
// opens it and waits for its answer: the dialog when it was accepted (the
// caller reads it and deletes it later), else null.
QCoro::Task<QPointer<QObject>> runDialog(const char* qml, const char* what, QVariantMap properties)
{
    QQuickWindow* window = applicationWindow();
    if (!window)
        throw FileDialogException(QStringLiteral("no application window to show the %1 dialog over").arg(QLatin1String(what)));
    QQmlComponent component(qmlEngine(window));
    component.setData(qml, QUrl());
    QPointer<QObject> dialog = component.create();
    if (!dialog)
        throw FileDialogException(QStringLiteral("the %1 dialog could not be made: ").arg(QLatin1String(what))
                                  + component.errorString());
    dialog->setParent(window);
    dialog->setProperty("parentWindow", QVariant::fromValue(window));
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        dialog->setProperty(it.key().toUtf8().constData(), it.value());

    const auto outcome = std::make_unique<DialogOutcome>();
    QObject::connect(dialog, SIGNAL(accepted()), outcome.get(), SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), outcome.get(), SLOT(reject()));
    QObject::connect(dialog, SIGNAL(destroyed()), outcome.get(), SLOT(reject()));
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(outcome.get(), &DialogOutcome::finished);
    if (dialog && !outcome->accepted) {
        dialog->deleteLater();
        co_return QPointer<QObject>();
    }
    co_return dialog;
}

constexpr qsizetype kMaxFileNameLength = 200;
constexpr qsizetype kMaxExtensionLength = 16;

bool unfitInFileName(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate: // half of a pair, alone
        return true;
    default:
        return c < 0x80 && std::string_view("<>:\"|?*").find(char(c)) != std::string_view::npos;
    }
}

// Drops dots and white space at the start or the end.
QString trimmedName(const QString& name, bool atStart)
{
    const auto drop = [](QChar c) { return c == u'.' || c.isSpace(); };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (atStart && start < end && drop(name[start]))
        ++start;
    while (!atStart && end > start && drop(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

} // namespace

QString safeFileName(const QString& name, const QString& fallback)
{
    QString base = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (base[i].isHighSurrogate() && i + 1 < base.size() && base[i + 1].isLowSurrogate()) {
            if (unfitInFileName(QChar::surrogateToUcs4(base[i], base[i + 1]))) {
                base[i] = u'_';
                base.remove(i + 1, 1);
            } else {
                ++i;
            }
        } else if (unfitInFileName(base[i].unicode())) {
            base[i] = u'_';
        }
    }
    base = trimmedName(base, true);
    if (base.size() > kMaxFileNameLength) {
        const qsizetype dot = base.lastIndexOf(u'.');
        const QString extension = dot > 0 && base.size() - dot <= kMaxExtensionLength ? base.mid(dot) : QString();
        qsizetype keep = kMaxFileNameLength - extension.size();
        if (base[keep - 1].isHighSurrogate())
            --keep;
        base = trimmedName(base.left(keep), false) + extension;
    }
    base = trimmedName(base, false);
    return base.isEmpty() ? fallback : base;
}

QCoro::Task<std::optional<QList<PickedFile>>> FileDialogs::openFiles(bool)
{
    throw FileDialogException(QStringLiteral("these dialogs do not open files"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<PickedFile>>> QuickFileDialogs::openFiles(bool multiple)
{
    QCoro::Task<QPointer<QObject>> asking =
        runDialog(kOpenDialog, "open",
                  {{QStringLiteral("currentFolder"), QUrl::fromLocalFile(startFolder())},
                   {QStringLiteral("fileMode"), multiple ? 1 : 0}}); // FileDialog.OpenFiles, FileDialog.OpenFile
    QPointer<QObject> dialog = co_await std::move(asking);
    if (!dialog)
        co_return std::nullopt;
    const QList<QUrl> chosen = dialog->property("selectedFiles").value<QList<QUrl>>();
    dialog->deleteLater();
    QList<PickedFile> files;
    for (const QUrl& url : chosen) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        auto file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            throw FileDialogException(QStringLiteral("cannot open ") + QFileInfo(path).fileName());
        files.append(PickedFile{QFileInfo(path).fileName(), file->size(), file, path});
        if (!multiple)
            break;
    }
    co_return files;
}

QCoro::Task<std::optional<QString>> QuickFileDialogs::saveFile(QString suggestedFileName)
{
    const QString folder = startFolder();
    // Already safe from careful callers; whatever else comes stays a name
    // inside the folder.
    const QString name = safeFileName(suggestedFileName, QStringLiteral("file"));
    QCoro::Task<QPointer<QObject>> asking =
        runDialog(kSaveDialog, "save",
                  {{QStringLiteral("currentFolder"), QUrl::fromLocalFile(folder)},
                   {QStringLiteral("selectedFile"), QUrl::fromLocalFile(QDir(folder).filePath(name))}});
    QPointer<QObject> dialog = co_await std::move(asking);
    if (!dialog)
        co_return std::nullopt;
    const QUrl chosen = dialog->property("selectedFile").toUrl();
    dialog->deleteLater();
    if (!chosen.isLocalFile())
        co_return std::nullopt;
    co_return chosen.toLocalFile();
}

} // namespace tav

#include "file_dialogs.moc"
