/*
 * Ties each export member to the symbol name it is looked up by. Construction stores only the
 * library pointer and the name, so a symbol the core lacks shows up at the first get(), not here.
 */
#include "bindings/core_wire.h"

namespace tav {

CoreExports::CoreExports(const std::shared_ptr<const CoreLibrary>& lib)
    : library(lib),
      interfaceHash(lib, "vaultcore_interface_hash"),
      storePostObject(lib, "vaultcore_store_post_object"),
      initRuntimeApi(lib, "vaultcore_init_runtime_api"),
      shutdownCallback(lib, "vaultcore_shutdown_callback"),
      bytesNew(lib, "vaultcore_bytes_new"),
      bytesResize(lib, "vaultcore_bytes_resize"),
      dispatchAsync(lib, "vaultcore_dispatch_async"),
      dispatchSync(lib, "vaultcore_dispatch_sync"),
      freeSyncResult(lib, "vaultcore_free_sync_result")
{
}

// Has no library member of its own: each LazyExport holds a shared reference. LazyExport keeps the
// name as a bare pointer, which string literals satisfy.
CoreLibWire::CoreLibWire(const std::shared_ptr<const CoreLibrary>& lib)
    : retainMasterSecret(lib, "vaultcore_retain_handle_master_secret"),
      releaseMasterSecret(lib, "vaultcore_release_handle_master_secret"),
      retainStreamSealer(lib, "vaultcore_retain_handle_stream_sealer"),
      releaseStreamSealer(lib, "vaultcore_release_handle_stream_sealer"),
      retainStreamOpener(lib, "vaultcore_retain_handle_stream_opener"),
      releaseStreamOpener(lib, "vaultcore_release_handle_stream_opener")
{
}

} // namespace tav
