// The key-custody channel over a scripted backend: which answer each device
// state and argument gives, that every call is answered exactly once, that the
// backend is asked only as far as the answer needs, and that the buffer the
// KEK was derived into is all zeros once the call returns.
#include "host/keystore/keystore_plugin.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory_resource>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testavia::HelloAvailability;
using testavia::HelloVerification;
using testavia::KekBytes;
using tav::ChannelValue;

// What the scripted device does, and what it was asked.
struct Device {
    // The defaults describe a device on which everything works, so a row needs to state only what
    // differs. derivedSize stands apart from deriveSucceeds, which lets a row report success with
    // a key of the wrong length.
    bool tpm = true;
    HelloAvailability hello = HelloAvailability::Available;
    HelloVerification verification = HelloVerification::Verified;
    bool deriveSucceeds = true;
    std::size_t derivedSize = testavia::kKekSize;

    int calls = 0;
    std::vector<std::u16string> prompts;
    int derivations = 0;
};

// Answers from a Device it only refers to and records there what it was asked. The plugin takes
// ownership of the backend, so the test reads the record through its own Device, which must
// outlive the backend's last call.
class ScriptedBackend final : public testavia::KeyCustodyBackend {
public:
    explicit ScriptedBackend(Device& device) : m_device(device) {}

    bool HasTpmProvider() override
    {
        ++m_device.calls;
        return m_device.tpm;
    }
    HelloAvailability CheckHelloAvailability() override
    {
        ++m_device.calls;
        return m_device.hello;
    }
    HelloVerification RequestHelloVerification(const std::u16string& prompt) override
    {
        ++m_device.calls;
        m_device.prompts.push_back(prompt);
        return m_device.verification;
    }
    // The bytes are written before the result is reported, even when the script says the
    // derivation fails. A failing row therefore leaves a buffer with key bytes in it, which the
    // channel has to wipe just as after a success.
    bool DeriveDeviceKek(KekBytes& out) override
    {
        ++m_device.calls;
        ++m_device.derivations;
        // Bytes i + 1, so that no byte of a key is zero.
        for (std::size_t i = 0; i < m_device.derivedSize; ++i)
            out.push_back(static_cast<std::uint8_t>(i + 1));
        return m_device.deriveSucceeds;
    }

private:
    Device& m_device;
};

// Every answer the channel gave to one call.
struct Answers {
    std::vector<ChannelValue> successes;
    std::vector<std::pair<std::string, std::string>> errors;
    int notImplemented = 0;

    // Adds up all three kinds of answer, so a success followed by an error counts as 2 and not as
    // one valid success.
    int count() const { return int(successes.size() + errors.size()) + notImplemented; }
};

// The channel owns this object and may destroy it during the call; the answers go into a struct of
// the test's and can still be read afterwards.
class RecordingResult final : public tav::MethodResult {
public:
    explicit RecordingResult(Answers& answers) : m_answers(answers) {}
    void success(ChannelValue value) override { m_answers.successes.push_back(std::move(value)); }
    void error(std::string code, std::string message) override
    {
        m_answers.errors.emplace_back(std::move(code), std::move(message));
    }
    void notImplemented() override { ++m_answers.notImplemented; }

private:
    Answers& m_answers;
};

// Must repeat the i + 1 pattern of DeriveDeviceKek at the full kKekSize, or the success rows would
// fail.
ChannelValue::Bytes Key()
{
    ChannelValue::Bytes key;
    for (std::size_t i = 0; i < testavia::kKekSize; ++i)
        key.push_back(static_cast<std::uint8_t>(i + 1));
    return key;
}

ChannelValue Reason(ChannelValue reason)
{
    return ChannelValue::Map{{"reason", std::move(reason)}};
}

const std::u16string kDefaultPrompt = testavia::kDefaultHelloPrompt;

// The expected answer: a value, or an error code (checked with its message).
struct Expected {
    // The test looks at value first, then at errorCode; with neither set it expects the
    // not-implemented answer.
    std::optional<ChannelValue> value;
    const char* errorCode = nullptr;
    bool notImplemented = false;
};

Expected Value(ChannelValue v) { return {std::move(v), nullptr, false}; }
Expected Error(const char* code) { return {std::nullopt, code, false}; }
Expected NotImplemented() { return {std::nullopt, nullptr, true}; }

struct Row {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits
    // and underscores only.
    const char* name;
    Device device;
    tav::MethodCall call;
    Expected expected;
    std::vector<std::u16string> prompts = {}; // the Windows Hello prompts shown, in order
    int derivations = 0;
    // Only false is checked, as no backend call at all; true makes no demand.
    bool touchesTheDevice = true;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace; without
// it a failure would print the row as raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

Device WithoutTpm()
{
    Device d;
    d.tpm = false;
    return d;
}
Device Hello(HelloAvailability availability)
{
    Device d;
    d.hello = availability;
    return d;
}
Device Verification(HelloVerification verification)
{
    Device d;
    d.verification = verification;
    return d;
}
Device DerivationFails()
{
    Device d;
    d.deriveSucceeds = false;
    return d;
}
// Reports success whatever the size, so only the channel's own length check can turn 31 bytes into
// an error.
Device Derives(std::size_t size)
{
    Device d;
    d.derivedSize = size;
    return d;
}

const char* kMessageOf(const std::string& code)
{
    namespace E = testavia::KeystoreError;
    if (code == E::unsupported)
        return E::unsupportedMessage;
    if (code == E::authCanceled)
        return E::authCanceledMessage;
    if (code == E::authFailed)
        return E::authFailedMessage;
    return E::keystoreErrorMessage;
}

class KeystoreChannelTest : public testing::TestWithParam<Row> {};

TEST_P(KeystoreChannelTest, AnswersOnce)
{
    // A copy, because GetParam() is const and the backend writes its counts into row.device.
    Row row = GetParam();

    // Every buffer the channel derives into comes from this arena, which
    // never gives memory back, so the bytes can be read after the call.
    alignas(std::max_align_t) std::array<std::byte, 512> arena{};
    // With the null resource behind it, a request beyond the 512 bytes throws instead of moving to
    // the heap, where the check at the end could not see it.
    std::pmr::monotonic_buffer_resource secrets(arena.data(), arena.size(), std::pmr::null_memory_resource());

    testavia::TestaviaKeystorePlugin plugin(std::make_unique<ScriptedBackend>(row.device), &secrets);
    Answers answers;
    plugin.call(row.call, std::make_unique<RecordingResult>(answers));

    ASSERT_EQ(answers.count(), 1);
    if (row.expected.value) {
        ASSERT_EQ(answers.successes.size(), 1u);
        EXPECT_TRUE(answers.successes.front() == *row.expected.value);
    } else if (row.expected.errorCode) {
        ASSERT_EQ(answers.errors.size(), 1u);
        EXPECT_EQ(answers.errors.front().first, row.expected.errorCode);
        EXPECT_EQ(answers.errors.front().second, kMessageOf(row.expected.errorCode));
    } else {
        EXPECT_EQ(answers.notImplemented, 1);
    }
    EXPECT_EQ(row.device.prompts, row.prompts);
    EXPECT_EQ(row.device.derivations, row.derivations);
    if (!row.touchesTheDevice) {
        EXPECT_EQ(row.device.calls, 0);
    }

    // The whole arena is searched, so blocks given up while a buffer grew are covered too. It
    // began as zeros and no key byte is zero, so a leftover shows. The plugin is still alive here,
    // which means the wipe may not wait for its destructor.
    for (std::size_t i = 0; i < arena.size(); ++i)
        ASSERT_EQ(arena[i], std::byte{0}) << "byte " << i << " of the derivation buffer was left behind";
}

const tav::MethodCall kGetKek{"getOrCreateKek", {}};

// detectTier answers tpm only with both a TPM and Windows Hello available; a busy or failing check
// counts as no. For the key, UNSUPPORTED comes before any prompt, and a busy device is reported
// like a cancelled request. Arguments that are not a map, or a reason that is not text, fall back
// to the default prompt, but an empty reason is passed on as it is. The lone byte E9 is not valid
// UTF-8 and becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Table, KeystoreChannelTest,
    testing::Values(
        Row{"tier_without_tpm", WithoutTpm(), {"detectTier", {}}, Value(std::string("passphraseFallback"))},
        Row{"tier_without_hello", Hello(HelloAvailability::NotConfiguredForUser), {"detectTier", {}},
            Value(std::string("passphraseFallback"))},
        Row{"tier_when_hello_is_busy", Hello(HelloAvailability::DeviceBusy), {"detectTier", {}},
            Value(std::string("passphraseFallback"))},
        Row{"tier_when_the_check_fails", Hello(HelloAvailability::Error), {"detectTier", {}},
            Value(std::string("passphraseFallback"))},
        Row{"tier_with_tpm_and_hello", Device{}, {"detectTier", {}}, Value(std::string("tpm"))},
        Row{"no_tpm", WithoutTpm(), kGetKek, Error("UNSUPPORTED")},
        Row{"tpm_without_hello", Hello(HelloAvailability::NotConfiguredForUser), kGetKek, Error("UNSUPPORTED")},
        Row{"cancelled", Verification(HelloVerification::Canceled), kGetKek, Error("AUTH_CANCELED"), {kDefaultPrompt}},
        Row{"device_busy", Verification(HelloVerification::DeviceBusy), kGetKek, Error("AUTH_CANCELED"),
            {kDefaultPrompt}},
        Row{"retries_exhausted", Verification(HelloVerification::RetriesExhausted), kGetKek, Error("AUTH_FAILED"),
            {kDefaultPrompt}},
        Row{"request_failed", Verification(HelloVerification::Error), kGetKek, Error("AUTH_FAILED"), {kDefaultPrompt}},
        Row{"derivation_failed", DerivationFails(), kGetKek, Error("KEYSTORE_ERROR"), {kDefaultPrompt}, 1},
        Row{"thirty_one_bytes", Derives(31), kGetKek, Error("KEYSTORE_ERROR"), {kDefaultPrompt}, 1},
        Row{"success", Device{}, kGetKek, Value(Key()), {kDefaultPrompt}, 1},
        Row{"not_a_map", Device{}, {"getOrCreateKek", std::string("reason")}, Value(Key()), {kDefaultPrompt}, 1},
        Row{"integer_reason", Device{}, {"getOrCreateKek", Reason(std::int64_t{7})}, Value(Key()), {kDefaultPrompt}, 1},
        Row{"given_reason", Device{}, {"getOrCreateKek", Reason(std::string("Open the vault"))}, Value(Key()),
            {u"Open the vault"}, 1},
        Row{"empty_reason", Device{}, {"getOrCreateKek", Reason(std::string())}, Value(Key()), {u""}, 1},
        Row{"reason_with_an_invalid_byte", Device{}, {"getOrCreateKek", Reason(std::string("caf\xe9"))}, Value(Key()),
            {u"caf\uFFFD"}, 1},
        Row{"unknown_method", Device{}, {"deleteKek", {}}, NotImplemented(), {}, 0, false},
        Row{"method_names_are_exact", Device{}, {"GetOrCreateKek", {}}, NotImplemented(), {}, 0, false}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(KeystoreChannel, IsRegisteredUnderItsName)
{
    tav::HostChannels channels;
    Device device;
    testavia::TestaviaKeystorePlugin::AttachTo(channels, std::make_unique<ScriptedBackend>(device));
    // The channel is found by its full name; another name under the same prefix gives null.
    ASSERT_NE(channels.find("ae.corvanel.testavia/keystore"), nullptr);
    EXPECT_EQ(channels.find("ae.corvanel.testavia/other"), nullptr);
}

} // namespace
