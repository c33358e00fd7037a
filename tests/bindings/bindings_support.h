#pragma once

#include "bindings/core_lib.h"
#include "standin_core.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tav::test {

using Bytes = std::vector<std::uint8_t>;

// Builds bytes in the core's wire encoding: arguments as the bindings must
// send them, answers as the stand-in is told to give them.
class Wire {
public:
    Wire& u8(std::uint8_t value);
    Wire& i32(std::int32_t value);
    Wire& u64(std::uint64_t value);
    Wire& bytes(const QByteArray& value);
    Wire& text(const QString& value) { return bytes(value.toUtf8()); }
    Wire& raw(const QByteArray& value);
    Bytes done() const { return m_bytes; }
    operator Bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

inline Wire ok() { return Wire().u8(0); }
inline Wire errorAnswer() { return Wire().u8(1); }
inline Wire panicAnswer(const QString& message) { return Wire().u8(3).text(message); }

QByteArray toByteArray(const Bytes& bytes);

// Addresses the stand-in hands out for the three handle types.
constexpr std::uint64_t kMasterAddress = 0x1111'0000'0000'1000;
constexpr std::uint64_t kSealerAddress = 0x2222'0000'0000'2000;
constexpr std::uint64_t kOpenerAddress = 0x3333'0000'0000'3000;

// Every test starts from a fresh stand-in and ends with every argument buffer
// and synchronous answer handed back.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A CoreLib initialised over the stand-in (initApp answered with success).
    std::unique_ptr<CoreLib> initCore(const char* path = TAV_STANDIN_CORE);
    // A handle of each type, made through the operations that make them.
    std::shared_ptr<MasterSecretHandleImpl> makeMasterSecret(CoreLib& core, std::uint64_t address = kMasterAddress);
    std::shared_ptr<StreamItemSealerImpl> makeSealer(CoreLib& core, std::uint64_t address = kSealerAddress);
    std::shared_ptr<StreamItemOpenerImpl> makeOpener(CoreLib& core, std::uint64_t address = kOpenerAddress);

    // The stand-in's record of calls after the setup, in order.
    std::vector<standin::Call> callsSince(std::size_t first) const;
};

} // namespace tav::test
