#pragma once

// A scripted stand-in for the native core, built only for tests. It offers the
// core's exports and answers each operation with what the test scripted for
// it (by default a bare success), records every call, buffer and handle
// reference it sees, and can hold asynchronous answers back until the test
// releases them, in any order.
//
// When loaded by the application itself (start-up tests) it reads:
//   TAV_STANDIN_INTERFACE_HASH  the interface hash to report;
//   TAV_STANDIN_PANIC_OPS       operation numbers answered with a panic, "25,38";
//   TAV_STANDIN_TRACE           a file to which each dispatched operation is
//                               appended as one line "dispatch <op>".

#include <cstdint>
#include <string>
#include <vector>

#define STANDIN_API __attribute__((visibility("default")))

namespace standin {

enum class HandleKind { masterSecret, streamSealer, streamOpener };

struct Call {
    std::int32_t operation = 0;
    std::int64_t channel = 0;
    bool sync = false;
    std::int32_t capacity = 0;
    std::int32_t length = 0;
    std::vector<std::uint8_t> args;
};

struct Resize {
    std::int32_t oldCapacity = 0;
    std::int32_t newCapacity = 0;
};

// Forgets scripts, records and counters and answers immediately again. Joins
// the threads that posted answers.
STANDIN_API void reset();
STANDIN_API void setInterfaceHash(std::int32_t hash);
// Every later call of the operation is answered with these bytes.
STANDIN_API void scriptAnswer(std::int32_t operation, std::vector<std::uint8_t> answer);
// Holds asynchronous answers back until releaseHeld().
STANDIN_API void holdAnswers(bool hold);
// Posts the held answers from another thread, newest first when reversed, and
// waits for that thread. Returns how many were posted.
STANDIN_API int releaseHeld(bool reversed);
// Posts a message to a reply channel as the core would; returns what the
// post function answered (false when none is stored).
STANDIN_API bool post(std::int64_t channel, std::vector<std::uint8_t> message);

STANDIN_API std::vector<Call> calls();
STANDIN_API std::vector<Resize> resizes();
// Argument buffers made and not yet handed back by a dispatch.
STANDIN_API int liveArgumentBuffers();
// Makes every later bytes_resize fail (answer null), as a core out of memory.
STANDIN_API void refuseResizes(bool refuse);
// The whole content of each argument buffer made and never dispatched; the
// stand-in frees them and forgets them.
STANDIN_API std::vector<std::vector<std::uint8_t>> takeLiveArgumentBuffers();
// Synchronous answers handed out and not yet given back.
STANDIN_API int outstandingSyncAnswers();
STANDIN_API int retains(HandleKind kind, std::uint64_t address);
STANDIN_API int releases(HandleKind kind, std::uint64_t address);
// How often an export was called, by its name without the "vaultcore_" prefix.
STANDIN_API int exportCalls(const std::string& name);
// Calls of any export.
STANDIN_API int totalExportCalls();

} // namespace standin
