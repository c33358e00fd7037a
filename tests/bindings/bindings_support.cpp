#include "bindings_support.h"

#include "bindings/core_library.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_vault.h"
#include "support/test_scope.h"

#include "vaultcore/vaultcore.h"

#include <QtEndian>

namespace tav::test {

Wire& Wire::u8(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

Wire& Wire::i32(std::int32_t value)
{
    std::uint8_t le[4];
    qToLittleEndian(value, le);
    m_bytes.insert(m_bytes.end(), le, le + 4);
    return *this;
}

Wire& Wire::u64(std::uint64_t value)
{
    std::uint8_t le[8];
    qToLittleEndian(value, le);
    m_bytes.insert(m_bytes.end(), le, le + 8);
    return *this;
}

Wire& Wire::bytes(const QByteArray& value)
{
    // The length counts bytes and comes first: "ab" becomes 2, 0, 0, 0, 'a', 'b'.
    i32(std::int32_t(value.size()));
    return raw(value);
}

Wire& Wire::raw(const QByteArray& value)
{
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    return *this;
}

QByteArray toByteArray(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void StandinTest::SetUp()
{
    standin::reset();
}

void StandinTest::TearDown()
{
    EXPECT_EQ(standin::liveArgumentBuffers(), 0) << "an argument buffer was made but never dispatched";
    EXPECT_EQ(standin::outstandingSyncAnswers(), 0) << "a synchronous answer was never given back";
}

std::unique_ptr<CoreLib> StandinTest::initCore(const char* path)
{
    auto core = std::make_unique<CoreLib>();
    // A failed open or init throws out of here, and the new CoreLib is destroyed with it.
    await(core->init(CoreLibrary::open(QString::fromUtf8(path))));
    return core;
}

std::shared_ptr<MasterSecretHandleImpl> StandinTest::makeMasterSecret(CoreLib& core, std::uint64_t address)
{
    // The script must be in place before the call, which may be answered as soon as it is sent.
    standin::scriptAnswer(VAULTCORE_OP_GENERATE_MASTER_SECRET, ok().u64(address).i32(64));
    return await(bindings::onboarding::generateMasterSecret(core));
}

std::shared_ptr<StreamItemSealerImpl> StandinTest::makeSealer(CoreLib& core, std::uint64_t address)
{
    standin::scriptAnswer(VAULTCORE_OP_BEGIN_SEAL_STREAM, ok().u64(address).i32(2048));
    return await(bindings::vault::beginSealStream(core, "x", "m"));
}

std::shared_ptr<StreamItemOpenerImpl> StandinTest::makeOpener(CoreLib& core, std::uint64_t address)
{
    standin::scriptAnswer(VAULTCORE_OP_BEGIN_OPEN_STREAM, ok().u64(address).i32(2048));
    return await(bindings::vault::beginOpenStream(core, "x", "m", "w", "n"));
}

std::vector<standin::Call> StandinTest::callsSince(std::size_t first) const
{
    const std::vector<standin::Call> all = standin::calls();
    // A start at or past the end gives an empty list; begin() + first would otherwise leave the
    // vector.
    return first >= all.size() ? std::vector<standin::Call>{}
                               : std::vector<standin::Call>(all.begin() + qsizetype(first), all.end());
}

} // namespace tav::test
