#pragma once

#include <QString>

#include <memory>

namespace tav {

// The native core library, opened by absolute path. It stays loaded for the
// rest of the process: the core's threads and the release functions of its
// handles may run until the very end, so it is never unloaded.
class CoreLibrary {
public:
    // Opens the library at an absolute path, never through the system's
    // library search. Throws LibraryOpenError.
    static std::shared_ptr<CoreLibrary> open(const QString& absolutePath);

    CoreLibrary(const CoreLibrary&) = delete;
    CoreLibrary& operator=(const CoreLibrary&) = delete;

    // The address of an export; throws ExportLookupError when it is missing.
    void* lookup(const char* name) const;

    const QString& path() const { return m_path; }
    // Names the file the library was opened from, for diagnostics.
    QString description() const;

private:
    CoreLibrary(QString path, void* module) : m_path(std::move(path)), m_module(module) {}

    QString m_path;
    void* m_module;
};

// The core's file name on this platform: "libvaultcore.so" or "vaultcore.dll".
QString coreLibraryFileName();

} // namespace tav
