#pragma once

// The exports of the opened core, each looked up by name on its first use and
// then held. Only the bindings' own sources include this header: it brings in
// the core's C declarations.

#include "bindings/core_library.h"

#include "vaultcore/vaultcore.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace tav {

// One export, looked up on first use. A failed lookup throws
// ExportLookupError and is tried again on the next use.
template <typename Fn>
class LazyExport {
public:
    LazyExport(std::shared_ptr<const CoreLibrary> library, const char* name) : m_library(std::move(library)), m_name(name) {}

    Fn get() const
    {
        std::call_once(m_once, [this] { m_fn = reinterpret_cast<Fn>(m_library->lookup(m_name)); });
        return m_fn;
    }
    const char* name() const { return m_name; }

private:
    std::shared_ptr<const CoreLibrary> m_library;
    const char* m_name;
    mutable std::once_flag m_once;
    mutable Fn m_fn = nullptr;
};

// The nine general exports of the core.
struct CoreExports {
    explicit CoreExports(const std::shared_ptr<const CoreLibrary>& library);

    std::shared_ptr<const CoreLibrary> library;
    LazyExport<std::int32_t (*)()> interfaceHash;
    LazyExport<void (*)(vaultcore_post_fn)> storePostObject;
    LazyExport<std::intptr_t (*)(void*)> initRuntimeApi;
    LazyExport<vaultcore_shutdown_fn (*)()> shutdownCallback;
    LazyExport<std::uint8_t* (*)(std::int32_t)> bytesNew;
    LazyExport<std::uint8_t* (*)(std::uint8_t*, std::int32_t, std::int32_t)> bytesResize;
    LazyExport<void (*)(std::int32_t, std::int64_t, std::uint8_t*, std::int32_t, std::int32_t)> dispatchAsync;
    LazyExport<vaultcore_sync_result (*)(std::int32_t, std::uint8_t*, std::int32_t, std::int32_t)> dispatchSync;
    LazyExport<void (*)(vaultcore_sync_result)> freeSyncResult;
};

// The six handle exports: a retain and a release export per handle type.
struct CoreLibWire {
    using HandleExport = LazyExport<void (*)(std::uint64_t)>;

    explicit CoreLibWire(const std::shared_ptr<const CoreLibrary>& library);

    HandleExport retainMasterSecret;
    HandleExport releaseMasterSecret;
    HandleExport retainStreamSealer;
    HandleExport releaseStreamSealer;
    HandleExport retainStreamOpener;
    HandleExport releaseStreamOpener;
};

} // namespace tav
