#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace tav {

// The state of a value that arrives later: loading, data or error. Reloading
// keeps the previous value so a view can go on showing it.
template <typename T>
class AsyncValue {
public:
    enum class Status { Loading, Data, Error };

    static AsyncValue loading() { return AsyncValue(Status::Loading, std::nullopt, {}); }
    static AsyncValue data(T value) { return AsyncValue(Status::Data, std::move(value), {}); }
    static AsyncValue error(QString message) { return AsyncValue(Status::Error, std::nullopt, std::move(message)); }

    // The same value, loading again; the last data stays readable.
    AsyncValue reloading() const { return AsyncValue(Status::Loading, m_value, {}); }
    // A failure that keeps the last data.
    AsyncValue failed(QString message) const { return AsyncValue(Status::Error, m_value, std::move(message)); }

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::Loading; }
    bool hasError() const { return m_status == Status::Error; }
    bool hasValue() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    const std::optional<T>& valueOrNull() const { return m_value; }
    const QString& errorText() const { return m_error; }

private:
    AsyncValue(Status s, std::optional<T> v, QString e) : m_status(s), m_value(std::move(v)), m_error(std::move(e)) {}

    Status m_status;
    std::optional<T> m_value;
    QString m_error;
};

} // namespace tav
