#pragma once

// The method channels the host program offers the application: a channel is
// reached by its name and answers each call, a method name with arguments,
// exactly once with a value, an error or "not implemented". Plain C++, so that
// the host's own code behind a channel needs nothing of Qt.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tav {

// A value as a channel carries it: nothing, a flag, a number, a UTF-8 text, a
// byte list, a list or a map with text keys.
struct ChannelValue {
    using Bytes = std::vector<std::uint8_t>;
    using List = std::vector<ChannelValue>;
    using Map = std::map<std::string, ChannelValue>;
    using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, List, Map>;

    Variant value;

    ChannelValue() = default;
    template <typename T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::decay_t<T>, ChannelValue>)
    ChannelValue(T&& v) : value(std::forward<T>(v))
    {
    }

    bool operator==(const ChannelValue& other) const { return value == other.value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(value); }
    // The alternative of type T, or nullptr when the value holds another one.
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&value);
    }
};

struct MethodCall {
    std::string method;
    ChannelValue arguments;
};

// How a call is answered. A channel answers every call through exactly one of
// the three.
class MethodResult {
public:
    virtual ~MethodResult() = default;
    virtual void success(ChannelValue value) = 0;
    virtual void error(std::string code, std::string message) = 0;
    virtual void notImplemented() = 0;
};

class MethodChannel {
public:
    virtual ~MethodChannel() = default;
    // Handles `call` and answers through `result` before returning or later,
    // but once.
    virtual void call(const MethodCall& call, std::unique_ptr<MethodResult> result) = 0;
};

// The channels the host has registered so far, by name. Lives on the UI
// thread; a channel registered again under the same name replaces the first.
class HostChannels {
public:
    void add(std::string name, std::shared_ptr<MethodChannel> channel) { m_channels[std::move(name)] = std::move(channel); }
    // The channel of that name, or nullptr.
    MethodChannel* find(std::string_view name) const
    {
        const auto it = m_channels.find(name);
        return it == m_channels.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::shared_ptr<MethodChannel>, std::less<>> m_channels;
};

} // namespace tav
