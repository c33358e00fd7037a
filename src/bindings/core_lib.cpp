/*
 * Brings the bindings up on an opened library and shuts the core down at the end. init() checks
 * the interface hash, hands over the answer function, starts the runtime and then stores the
 * state, whose presence is what api(), pendingCalls() and the destructor test. The state is built
 * in a local first, so a failed lookup or hash check leaves the object uninitialised.
 */
#include "bindings/core_lib.h"

#include "bindings/core_errors.h"
#include "bindings/core_lib_api_impl.h"
#include "bindings/core_library.h"
#include "bindings/core_wire.h"
#include "bindings/reply_channels.h"

namespace tav {

static_assert(CoreLib::interfaceHash == VAULTCORE_INTERFACE_HASH,
              "the core's header describes another interface than the one these bindings were made for");

namespace {

bool postAnswer(std::int64_t channel, const vaultcore_message* message)
{
    // A null message still has to reach its channel, so it goes out as an answer of zero bytes.
    if (!message)
        return ReplyPort::post(channel, nullptr, 0);
    return ReplyPort::post(channel, message->data, message->len);
}

// The exports without which nothing can start: a failed lookup most likely
// means the file opened is not the core.
template <typename Fn>
Fn requiredExport(const LazyExport<Fn>& entry, const CoreLibrary& library)
{
    try {
        return entry.get();
    } catch (const ExportLookupError& e) {
        // Keeps the lookup's own message, which tells what failed, and adds which library was
        // opened.
        throw CoreArgumentError(e.message() +
                                QStringLiteral("; this usually means the native core library was not loaded correctly "
                                               "(%1)")
                                    .arg(library.description()));
    }
}

} // namespace

struct CoreLib::State {
    std::shared_ptr<CoreLibApiImpl> api;
    vaultcore_shutdown_fn shutdown = nullptr;
};

CoreLib::CoreLib() = default;

CoreLib::~CoreLib()
{
    // Runs before m_state is destroyed, so the State still holds its CoreLibApiImpl while the core
    // shuts down.
    if (m_state && m_state->shutdown)
        m_state->shutdown(nullptr);
}

QCoro::Task<void> CoreLib::init(std::shared_ptr<CoreLibrary> library)
{
    if (m_state)
        throw CoreStateError(QStringLiteral("the native core bindings must not be initialised twice"));
    if (!library)
        throw CoreArgumentError(QStringLiteral("no native core library was given"));

    auto exports = std::make_shared<CoreExports>(library);
    // The first call into the core: on a mismatch nothing has been registered or started yet. The
    // hash is compared and reported as a signed number, so 0x9F6B17DB shows as -1620371493.
    const std::int32_t coreHash = requiredExport(exports->interfaceHash, *library)();
    if (coreHash != interfaceHash)
        throw CoreStateError(QStringLiteral("the bindings were made for interface hash %1 but the native core "
                                            "reports %2: the two sides are out of sync and must be rebuilt from "
                                            "the same interface")
                                 .arg(interfaceHash)
                                 .arg(coreHash));

    auto state = std::make_unique<State>();
    state->api = std::make_shared<CoreLibApiImpl>(exports, std::make_shared<CoreLibWire>(library));
    // Registered before initApp is called, since the core posts its answers through this function.
    requiredExport(exports->storePostObject, *library)(&postAnswer);
    // Looked up without requiredExport, so a missing export reaches the caller as
    // ExportLookupError.
    exports->initRuntimeApi.get()(nullptr);
    state->shutdown = exports->shutdownCallback.get()();
    // Stored before the wait below, so a second init() started while initApp is still running is
    // refused.
    m_state = std::move(state);

    co_await m_state->api->initApp();
}

CoreLibApi& CoreLib::api() const
{
    if (!m_state)
        throw CoreStateError(
            QStringLiteral("the native core bindings have not been initialised: was CoreLib::init awaited?"));
    return *m_state->api;
}

std::size_t CoreLib::pendingCalls() const
{
    return m_state ? m_state->api->pendingCalls() : 0;
}

} // namespace tav
