/*
 * Locates the core library next to the running program and brings it up: the path is resolved, the
 * library opened, the bindings initialised, then the updater hook awaited.
 */
#include "bindings/core_startup.h"

#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "bindings/core_updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tav {

namespace {

QString runningExecutable()
{
#ifdef Q_OS_LINUX
    // The kernel's own link to the program, whatever argv[0] says.
    const QString resolved = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // Empty when the link cannot be resolved, for instance without a mounted /proc; Qt's own path
    // is then used.
    if (!resolved.isEmpty())
        return resolved;
#endif
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

} // namespace

QString coreLibraryPathBesideExecutable()
{
    const QString executable = runningExecutable();
    if (executable.isEmpty())
        return {};
    return QFileInfo(executable).absoluteDir().filePath(coreLibraryFileName());
}

QCoro::Task<std::shared_ptr<CoreLib>> bindNativeCore(QString path)
{
    if (path.isEmpty())
        path = coreLibraryPathBesideExecutable();
    auto library = CoreLibrary::open(path);
    auto core = std::make_shared<CoreLib>();
    // The hook below goes through the core's api, so init must finish first. A throw from either
    // drops this coroutine's reference to the core.
    co_await core->init(std::move(library));
    co_await bindings::updater::updaterAppRun(*core);
    co_return core;
}

} // namespace tav
