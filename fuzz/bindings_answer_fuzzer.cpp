// libFuzzer target: the bindings' decoding of the core's answers. Byte 0 picks
// an operation of each answer shape (its error type and result record, as the
// bindings read them), the rest is the answer. Checked:
//   - an answer is refused only with the failure its action byte calls for
//     (a decoding failure where the payload is cut short or malformed);
//   - what is read, written again by the call encoding (serializeArguments
//     over a plain heap buffer), gives back the payload's bytes exactly: no
//     length, number or text is read differently from how it is written.
#include "bindings/core_codec.h"
#include "bindings/core_errors.h"
#include "bindings/core_types.h"
#include "qt_fuzz_support.h"

#include "vaultcore/vaultcore.h"

#include <QtEndian>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

using namespace tav;

enum class Shape {
    nothing,
    bytes,
    text,
    texts,
    boolean,
    identity,
    secretKeys,
    sealedItem,
    encapsulation,
    envelopeParts,
    updateStatus,
    handle,
};

struct Recipe {
    int operation;
    ErrorType errors;
    Shape shape;
};

constexpr Recipe kRecipes[] = {
    {VAULTCORE_OP_INIT_APP, ErrorType::none, Shape::nothing},
    {VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, ErrorType::text, Shape::nothing},
    {VAULTCORE_OP_AEAD_SEAL, ErrorType::crypto, Shape::bytes},
    {VAULTCORE_OP_NONCE_PREFIX, ErrorType::none, Shape::bytes},
    {VAULTCORE_OP_MASTER_RECOVERY_PHRASE, ErrorType::crypto, Shape::text},
    {VAULTCORE_OP_SLIP39_WORDLIST, ErrorType::none, Shape::texts},
    {VAULTCORE_OP_VERIFY_PHRASE, ErrorType::none, Shape::boolean},
    {VAULTCORE_OP_DERIVE_IDENTITY, ErrorType::crypto, Shape::identity},
    {VAULTCORE_OP_DERIVE_SECRET_KEYS, ErrorType::crypto, Shape::secretKeys},
    {VAULTCORE_OP_SEAL_ITEM, ErrorType::crypto, Shape::sealedItem},
    {VAULTCORE_OP_KEM_ENCAPSULATE, ErrorType::crypto, Shape::encapsulation},
    {VAULTCORE_OP_ENVELOPE_PARSE, ErrorType::crypto, Shape::envelopeParts},
    {VAULTCORE_OP_CHECK_FOR_UPDATES, ErrorType::text, Shape::updateStatus},
    {VAULTCORE_OP_GENERATE_MASTER_SECRET, ErrorType::none, Shape::handle},
    {VAULTCORE_OP_BEGIN_SEAL_STREAM, ErrorType::crypto, Shape::handle},
};

// The values read from a payload, as call arguments in the same order.
class Echo {
public:
    explicit Echo(QByteArrayView payload) : m_payload(payload) {}

    void bytes(const QByteArray& value) { add(CallArg::bytes(value), 4 + value.size()); }
    void text(const QString& value) { add(CallArg::text(value), 4 + value.toUtf8().size()); }
    void raw(const void* data, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            add(CallArg::u8(static_cast<const std::uint8_t*>(data)[i]), 1);
    }
    template <typename T>
    void number(T value)
    {
        std::uint8_t le[sizeof(T)];
        qToLittleEndian(value, le);
        raw(le, sizeof(T));
    }
    // A boolean keeps its byte: any byte but 0 reads as true.
    void boolean(bool value)
    {
        FUZZ_CHECK(m_size < m_payload.size());
        const auto byte = std::uint8_t(m_payload[m_size]);
        FUZZ_CHECK((byte != 0) == value);
        raw(&byte, 1);
    }

    // The arguments encoded as a call, compared with the payload they were read from.
    void check() const
    {
        const BufferFunctions heap{
            [](std::int32_t capacity) { return static_cast<std::uint8_t*>(std::malloc(std::size_t(capacity))); },
            [](std::uint8_t* address, std::int32_t, std::int32_t capacity) {
                return static_cast<std::uint8_t*>(std::realloc(address, std::size_t(capacity)));
            }};
        const ArgumentBuffer buffer = serializeArguments(heap, m_args);
        const QByteArray encoded(reinterpret_cast<const char*>(buffer.address), buffer.length);
        std::free(buffer.address);
        FUZZ_CHECK(buffer.length <= buffer.capacity && encoded.size() == m_size);
        FUZZ_CHECK(encoded == m_payload.first(m_size));
    }

private:
    void add(CallArg arg, qsizetype size)
    {
        m_args.push_back(std::move(arg));
        m_size += size;
    }

    QByteArrayView m_payload;
    std::vector<CallArg> m_args;
    qsizetype m_size = 0;
};

void decode(AnswerReader& r, Shape shape, Echo& echo)
{
    switch (shape) {
    case Shape::nothing:
        return;
    case Shape::bytes:
        return echo.bytes(r.bytes());
    case Shape::text:
        return echo.text(r.text());
    case Shape::texts: {
        const QStringList list = r.texts();
        echo.number(std::int32_t(list.size()));
        for (const QString& t : list)
            echo.text(t);
        return;
    }
    case Shape::boolean:
        return echo.boolean(r.boolean());
    case Shape::identity:
        for (int i = 0; i < 3; ++i)
            echo.bytes(r.bytes());
        return;
    case Shape::secretKeys: {
        QByteArray x25519 = r.bytes();
        QByteArray mlkem = r.bytes();
        const SecretKeys keys(std::move(x25519), std::move(mlkem));
        echo.bytes(keys.x25519Sk);
        echo.bytes(keys.mlkemSk);
        return;
    }
    case Shape::sealedItem:
    case Shape::encapsulation:
        echo.bytes(r.bytes());
        echo.bytes(r.bytes());
        return;
    case Shape::envelopeParts: {
        const std::uint8_t version = r.u8();
        const std::uint8_t algorithm = r.u8();
        echo.raw(&version, 1);
        echo.raw(&algorithm, 1);
        echo.bytes(r.bytes());
        echo.bytes(r.bytes());
        return;
    }
    case Shape::updateStatus: {
        const int outcome = r.enumIndex(4, "UpdateOutcome");
        FUZZ_CHECK(outcome >= 0 && outcome < 4);
        echo.number(std::int32_t(outcome));
        const bool hasVersion = r.boolean();
        echo.boolean(hasVersion);
        if (hasVersion)
            echo.text(r.text());
        return;
    }
    case Shape::handle: {
        // The bindings refuse a null address and give the handle back when the
        // size that follows is missing; both are theirs, not the codec's.
        const std::uint64_t address = r.u64();
        echo.number(address);
        echo.number(r.i32());
        return;
    }
    }
}

// The failures an answer may end in, by its action byte.
bool expectedFailure(const QString& type, QByteArrayView answer, ErrorType errors)
{
    if (answer.isEmpty())
        return type == u"CoreProtocolError";
    switch (std::uint8_t(answer[0])) {
    case 0:
        return type == u"CoreDecodeError";
    case 1:
        if (type == u"CoreDecodeError")
            return errors != ErrorType::none;
        if (errors == ErrorType::crypto)
            return type == u"CryptoError";
        return type == QStringView(errors == ErrorType::text ? u"CoreMessageError" : u"CoreGenericError");
    case 3:
        return type == u"CorePanicError" || type == u"CoreDecodeError";
    default:
        return type == u"CoreProtocolError";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Recipe& recipe = kRecipes[data[0] % std::size(kRecipes)];
    const QByteArray answer = tav::fuzz::bytesOf(data + 1, size - 1);
    try {
        AnswerReader reader = openAnswer(answer, recipe.operation, recipe.errors);
        FUZZ_CHECK(!answer.isEmpty() && answer[0] == 0);
        Echo echo(QByteArrayView(answer).sliced(1));
        decode(reader, recipe.shape, echo);
        echo.check();
    } catch (const CoreGenericError& e) {
        FUZZ_CHECK(expectedFailure(e.typeName(), answer, recipe.errors));
        FUZZ_CHECK(e.answer() == answer);
    } catch (const CryptoError& e) {
        FUZZ_CHECK(expectedFailure(e.typeName(), answer, recipe.errors));
        FUZZ_CHECK(e.value() == CryptoError::badInput || e.value() == CryptoError::authFailed);
    } catch (const TavException& e) {
        FUZZ_CHECK(expectedFailure(e.typeName(), answer, recipe.errors));
    }
    return 0;
}
