#pragma once

// The entry point of the native core bindings.

#include "bindings/core_lib_api.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>

namespace tav {

class CoreLibrary;

// Binds an opened core library. Holds nothing until init() has run; from then
// on it holds the core's exports and the CoreLibApi in use, for its whole life.
// The application has one, made by start-up and reached through AppScope.
class CoreLib {
public:
    // The interface hash the bindings were made for (0x9F6B17DB).
    static constexpr std::int32_t interfaceHash = -1620371493;

    CoreLib();
    // Runs the core's shutdown function when init() obtained it.
    ~CoreLib();
    CoreLib(const CoreLib&) = delete;
    CoreLib& operator=(const CoreLib&) = delete;

    // Checks the core's interface hash, hands it the function it posts answers
    // with and runs its initialiser (initApp). Throws CoreStateError when
    // already initialised or when the hash differs (initApp is then never
    // called), CoreArgumentError when the library lacks the first exports, and
    // initApp's own failure, after which the bindings stay initialised.
    QCoro::Task<void> init(std::shared_ptr<CoreLibrary> library);

    bool isInitialised() const { return m_state != nullptr; }

    // The interface in use; throws CoreStateError before initialisation, and
    // calls nothing in the core then.
    CoreLibApi& api() const;

    // Asynchronous calls still waiting for their answer.
    std::size_t pendingCalls() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tav
