/*
 * Turns the arguments of a core call into one contiguous byte buffer allocated by the core, and
 * reads the core's answers back into Qt values. Integers travel little-endian, byte strings and
 * texts behind a signed 32-bit length, and handles as 64-bit addresses. serializeArguments()
 * checks the arguments, sizes the buffer, takes the handles' references and only then writes, so a
 * refused argument costs neither a buffer nor a reference. On the way back openAnswer() consumes
 * the leading action byte and either throws the error it announces or returns a reader, whose
 * methods must then be called in the order the fields were written.
 */
#include "bindings/core_codec.h"

#include "bindings/core_errors.h"
#include "bindings/core_handles.h"
#include "bindings/core_types.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

namespace tav {

namespace {

// Lengths and capacities are handed to the core as signed 32-bit numbers, so no buffer may be
// larger than this.
constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInitialCapacity = 8;

// Must agree with writeSizes() and with the writes in serializeArguments(): a byte string of 3
// bytes counts 7, a single byte 1, a handle 8.
std::int64_t encodedSize(const CallArg& arg)
{
    return std::visit(
        [](const auto& v) -> std::int64_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QByteArray>)
                return 4 + std::int64_t(v.size());
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                return 1;
            else
                return 8;
        },
        arg.value());
}

// Checks what can be checked before the core is called.
void checkArguments(const std::vector<CallArg>& args)
{
    // Summed in 64 bits, so that several long arguments cannot wrap the total before it is
    // compared.
    std::int64_t total = 0;
    for (const CallArg& arg : args) {
        if (const auto* handle = std::get_if<const OpaqueHandle*>(&arg.value()); handle && (*handle)->isDisposed())
            throw DisposedHandleError((*handle)->type().name);
        // The 4 bytes held back are for the length prefix written ahead of the content.
        if (const auto* bytes = std::get_if<QByteArray>(&arg.value()); bytes && bytes->size() > kMaxLength - 4)
            throw CoreArgumentError(QStringLiteral("an argument of %1 bytes is too long for the core").arg(bytes->size()));
        total += encodedSize(arg);
    }
    if (total > kMaxLength)
        throw CoreArgumentError(QStringLiteral("the arguments of %1 bytes are too long for the core").arg(total));
}

// The sizes of the writes that put the arguments into a buffer, in order.
std::vector<std::int32_t> writeSizes(const std::vector<CallArg>& args)
{
    // One entry for each non-empty write, in the order serializeArguments() makes them. An empty
    // byte string adds only its prefix, because write() does nothing for zero bytes.
    std::vector<std::int32_t> sizes;
    for (const CallArg& arg : args) {
        if (const auto* bytes = std::get_if<QByteArray>(&arg.value())) {
            sizes.push_back(4);
            if (!bytes->isEmpty())
                sizes.push_back(std::int32_t(bytes->size()));
        } else if (std::holds_alternative<std::uint8_t>(arg.value())) {
            sizes.push_back(1);
        } else {
            sizes.push_back(8);
        }
    }
    return sizes;
}

class BufferWriter {
public:
    // Makes the buffer, then grows it step by step as the writes of these sizes
    // will need, so that writing can no longer fail.
    BufferWriter(const BufferFunctions& core, const std::vector<std::int32_t>& writes) : m_core(core)
    {
        m_buffer.address = m_core.bytesNew(kInitialCapacity);
        if (!m_buffer.address)
            throw CoreArgumentError(QStringLiteral("the core could not make an argument buffer"));
        m_buffer.capacity = kInitialCapacity;
        std::int64_t length = 0;
        for (const std::int32_t n : writes) {
            const std::int64_t needed = length + n;
            // Grows even when a write would just fill the buffer: a lone handle needs 8 of 8
            // bytes, which takes the capacity to 16. A 2-byte string followed by a handle needs 4,
            // 6, then 14 bytes, and the last step also gives 16. Doubling stops at kMaxLength,
            // which keeps the cast in grow() in range.
            if (needed >= m_buffer.capacity)
                grow(std::min(std::max(needed, 2 * std::int64_t(m_buffer.capacity)), kMaxLength));
            length = needed;
        }
    }

    void write(const void* data, std::int32_t n)
    {
        if (n <= 0)
            return;
        // The constructor has already made the room, provided that the writes match the sizes it
        // was given; this is checked in debug builds only.
        Q_ASSERT(std::int64_t(m_buffer.length) + n <= m_buffer.capacity);
        std::copy_n(static_cast<const std::uint8_t*>(data), n, m_buffer.address + m_buffer.length);
        m_buffer.length += n;
    }

    void writeI32(std::int32_t value)
    {
        std::uint8_t le[4];
        qToLittleEndian(value, le);
        write(le, 4);
    }

    void writeU64(std::uint64_t value)
    {
        std::uint8_t le[8];
        qToLittleEndian(value, le);
        write(le, 8);
    }

    const ArgumentBuffer& buffer() const { return m_buffer; }

private:
    void grow(std::int64_t capacity)
    {
        // The core is told the old capacity as well as the new one. The block may move, so the old
        // address must not be used after this succeeds.
        std::uint8_t* moved = m_core.bytesResize(m_buffer.address, m_buffer.capacity, std::int32_t(capacity));
        if (!moved)
            throw CoreArgumentError(
                QStringLiteral("the core could not grow an argument buffer to %1 bytes").arg(capacity));
        m_buffer.address = moved;
        m_buffer.capacity = std::int32_t(capacity);
    }

    const BufferFunctions& m_core;
    ArgumentBuffer m_buffer;
};

// Lends handles to a call, and gives their references back if the call is
// never sent.
class LentHandles {
public:
    // Room for `count` handles is made first, so that a reference taken is
    // always recorded.
    explicit LentHandles(std::size_t count) { m_lent.reserve(count); }
    ~LentHandles()
    {
        // Reached with entries only when an exception leaves serializeArguments() before keep().
        for (const auto& [type, address] : m_lent)
            type->release(address);
    }

    void lend(const OpaqueHandle& handle)
    {
        const std::uint64_t address = handle.lend();
        m_lent.emplace_back(&handle.type(), address);
    }
    // The address of the i-th handle lent.
    std::uint64_t address(std::size_t i) const { return m_lent[i].second; }
    // Forgets the references without releasing them: from here on they belong to the call whose
    // buffer carries the addresses.
    void keep() { m_lent.clear(); }

private:
    std::vector<std::pair<const HandleType*, std::uint64_t>> m_lent;
};

std::atomic<CallArg::WipeObserver> g_wipeObserver{nullptr};

} // namespace

// Byte arguments may be secret, so their content is wiped when the argument goes. The observer
// runs before the wipe and still sees the content, but only for a non-empty array that shares its
// data with no other.
CallArg::~CallArg()
{
    auto* bytes = std::get_if<QByteArray>(&m_value);
    if (!bytes)
        return;
    if (const WipeObserver observer = g_wipeObserver.load(std::memory_order_relaxed);
        observer && !bytes->isEmpty() && bytes->isDetached())
        observer(*bytes);
    wipeBytes(*bytes);
}

// Returns the observer set before, so that a caller can put it back; null turns observing off.
CallArg::WipeObserver CallArg::setWipeObserver(WipeObserver observer) { return g_wipeObserver.exchange(observer); }

ArgumentBuffer serializeArguments(const BufferFunctions& core, const std::vector<CallArg>& args)
{
    checkArguments(args);
    BufferWriter writer(core, writeSizes(args));
    // References are taken after the buffer is complete, so a failed allocation leaves none to
    // give back.
    LentHandles lent(args.size());
    for (const CallArg& arg : args)
        if (const auto* handle = std::get_if<const OpaqueHandle*>(&arg.value()))
            lent.lend(**handle);
    // Counts handles only, not arguments: the lent addresses stand in the order in which the
    // handles occur among the arguments.
    std::size_t handles = 0;
    for (const CallArg& arg : args) {
        if (const auto* bytes = std::get_if<QByteArray>(&arg.value())) {
            writer.writeI32(std::int32_t(bytes->size()));
            writer.write(bytes->constData(), std::int32_t(bytes->size()));
        } else if (const auto* byte = std::get_if<std::uint8_t>(&arg.value())) {
            writer.write(byte, 1);
        } else {
            writer.writeU64(lent.address(handles++));
        }
    }
    lent.keep();
    return writer.buffer();
}

QByteArrayView AnswerReader::take(qsizetype n, const char* what)
{
    // Compares with what is left instead of adding n to the position, which could overflow. A
    // failed read leaves the position where it was. Offsets in the message count from after the
    // action byte.
    if (n < 0 || n > m_bytes.size() - m_pos)
        throw CoreDecodeError(QStringLiteral("the answer ends before its %1 (%2 bytes wanted at offset %3 of %4)")
                                  .arg(QLatin1String(what))
                                  .arg(n)
                                  .arg(m_pos)
                                  .arg(m_bytes.size()));
    const QByteArrayView view = m_bytes.sliced(m_pos, n);
    m_pos += n;
    return view;
}

std::uint8_t AnswerReader::u8() { return std::uint8_t(take(1, "byte")[0]); }

// Any byte other than zero reads as true.
bool AnswerReader::boolean() { return u8() != 0; }

std::int32_t AnswerReader::i32() { return qFromLittleEndian<std::int32_t>(take(4, "32-bit integer").data()); }

std::uint64_t AnswerReader::u64() { return qFromLittleEndian<std::uint64_t>(take(8, "64-bit integer").data()); }

QByteArray AnswerReader::bytes()
{
    const std::int32_t n = i32();
    if (n < 0)
        throw CoreDecodeError(QStringLiteral("the answer holds a byte string of negative length %1").arg(n));
    const QByteArrayView view = take(n, "byte string");
    // Copies the content, so the result does not depend on the answer's memory staying alive.
    return QByteArray(view.data(), view.size());
}

QString AnswerReader::text()
{
    QByteArray utf8 = bytes();
    // Stateless makes a sequence cut off at the end an error instead of input to be continued, and
    // ConvertInitialBom keeps a leading U+FEFF as part of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder converts only when its result is turned into a QString, so the type must be
    // spelled out here for hasError() to mean anything.
    QString decoded = decoder(utf8);
    if (decoder.hasError())
        throw CoreDecodeError(QStringLiteral("the answer holds a text that is not valid UTF-8"));
    return decoded;
}

QStringList AnswerReader::texts()
{
    const std::int32_t count = i32();
    if (count < 0)
        throw CoreDecodeError(QStringLiteral("the answer holds a list of negative length %1").arg(count));
    QStringList list;
    // Each text takes at least four bytes, so a count beyond that is cut short.
    list.reserve(std::min<qsizetype>(count, (m_bytes.size() - m_pos) / 4));
    // A count the answer cannot hold ends in an exception from take(): with 40 bytes left and a
    // count of 1000, room is made for 10 texts and at most 10 are read.
    for (std::int32_t i = 0; i < count; ++i)
        list.append(text());
    return list;
}

int AnswerReader::enumIndex(int count, const char* enumeration)
{
    const std::int32_t index = i32();
    // Valid indexes run from 0 to count - 1, so callers may cast the result to the enumeration.
    if (index < 0 || index >= count)
        throw CoreDecodeError(QStringLiteral("the enumeration %1 has no value at index %2")
                                  .arg(QLatin1String(enumeration))
                                  .arg(index));
    return index;
}

AnswerReader openAnswer(QByteArrayView answer, int operation, ErrorType errors)
{
    if (answer.isEmpty())
        throw CoreProtocolError(QStringLiteral("operation %1 gave an empty answer").arg(operation));
    AnswerReader reader(answer.sliced(1));
    const std::uint8_t action = std::uint8_t(answer[0]);
    switch (action) {
    case 0:
        return reader;
    case 1:
        // The operation's declared error type decides how the rest is read; a malformed error
        // payload throws CoreDecodeError instead. With no declared type, the whole answer is kept,
        // action byte included.
        switch (errors) {
        case ErrorType::crypto:
            throw CryptoError(CryptoError::Value(reader.enumIndex(CryptoError::valueCount, "CryptoError")));
        case ErrorType::text:
            throw CoreMessageError(reader.text());
        case ErrorType::none:
            throw CoreGenericError(operation, QByteArray(answer.data(), answer.size()));
        }
        break;
    case 2:
        throw CoreProtocolError(
            QStringLiteral("operation %1 answered an end of stream, but no operation streams").arg(operation));
    case 3:
        throw CorePanicError(reader.text());
    default:
        break;
    }
    throw CoreProtocolError(QStringLiteral("operation %1 answered the unknown action %2").arg(operation).arg(action));
}

} // namespace tav
