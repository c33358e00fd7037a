/*
 * Loads the native core with the system's dynamic loader and looks up its exports. Two sets of
 * helpers, one for Windows and one for dlopen systems, offer the same openModule and findSymbol,
 * which return null and fill in an error text. CoreLibrary turns those nulls into exceptions that
 * name the file, so callers never see a null module or symbol.
 */
#include "bindings/core_library.h"

#include "bindings/core_errors.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tav {

namespace {

#ifdef Q_OS_WIN
QString lastSystemError()
{
    wchar_t* text = nullptr;
    // Read before any other system call, which could overwrite the thread's last error.
    const DWORD code = GetLastError();
    // No insert arguments are passed, so placeholders in the system's message have to be left
    // alone. The system allocates the text, hence the LocalFree below.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // System messages end in a line break, which trimmed removes. If no text exists, code 126
    // gives "error 126".
    QString message = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return message;
}

void* openModule(const QString& path, QString& error)
{
    // The altered search path makes the core's own dependencies resolve from
    // its folder first; the core itself is named by its full path.
    HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        error = lastSystemError();
    return module;
}

void* findSymbol(void* module, const char* name, QString& error)
{
    void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
    if (!symbol)
        error = lastSystemError();
    return symbol;
}
#else
void* openModule(const QString& path, QString& error)
{
    // RTLD_NOW resolves every function symbol at once, so an unresolved one fails here and not in
    // the middle of a later call. RTLD_LOCAL keeps the core's symbols from serving other
    // libraries.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        error = QString::fromLocal8Bit(dlerror());
    return module;
}

void* findSymbol(void* module, const char* name, QString& error)
{
    // Clears any older error, so that the text read below belongs to this lookup.
    dlerror();
    void* symbol = dlsym(module, name);
    if (!symbol) {
        const char* text = dlerror();
        // dlsym can return null without an error when the symbol's value is null, so dlerror may
        // have no text to give.
        error = text ? QString::fromLocal8Bit(text) : QStringLiteral("the export is null");
    }
    return symbol;
}
#endif

} // namespace

std::shared_ptr<CoreLibrary> CoreLibrary::open(const QString& absolutePath)
{
    // A bare name such as "libvaultcore.so" would send the loader through its search path, so it
    // is refused here.
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath))
        throw LibraryOpenError(
            QStringLiteral("the native core must be opened by absolute path, not \"%1\"").arg(absolutePath));
    QString error;
    void* module = openModule(absolutePath, error);
    if (!module)
        throw LibraryOpenError(QStringLiteral("cannot open the native core %1: %2").arg(absolutePath, error));
    return std::shared_ptr<CoreLibrary>(new CoreLibrary(absolutePath, module));
}

void* CoreLibrary::lookup(const char* name) const
{
    QString error;
    void* symbol = findSymbol(m_module, name, error);
    if (!symbol)
        throw ExportLookupError(
            QStringLiteral("failed to look up the export %1 in %2: %3").arg(QLatin1String(name), description(), error));
    return symbol;
}

QString CoreLibrary::description() const
{
    return QStringLiteral("the library opened from %1").arg(m_path);
}

QString coreLibraryFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("vaultcore.dll");
#else
    return QStringLiteral("libvaultcore.so");
#endif
}

} // namespace tav
