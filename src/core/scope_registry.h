#pragma once

#include "core/tav_exception.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QQmlEngine;

namespace tav {

// A required object was never bound into the scope.
using UnimplementedError = NamedException<"UnimplementedError">;

// The shared objects of one running application, by type. The composition root
// provides the foundation objects (the preference store, the clock, the native
// core, …) as factories; every other object, typically the one scope object of
// a subsystem, is built on first use from the registry itself through its
// constructor `T(ScopeRegistry&)`, and so reaches what it needs without knowing
// the root. Owned objects are destroyed with the registry, in the reverse order
// of their creation, so an object never outlives what it was built from.
//
// Lower layers reach the registry attached to a QML engine, which is how their
// QML singletons find their objects without including the root.
class ScopeRegistry {
public:
    ScopeRegistry() = default;
    ~ScopeRegistry();
    ScopeRegistry(const ScopeRegistry&) = delete;
    ScopeRegistry& operator=(const ScopeRegistry&) = delete;

    // Makes get<T>() answer with what factory gives; the factory runs once, on
    // first use. Providing a type that was already built or provided throws.
    template <typename T>
    void provide(std::function<T&()> factory)
    {
        insertProvider(typeid(T), [factory = std::move(factory)]() -> void* {
            return const_cast<void*>(static_cast<const void*>(&factory()));
        });
    }

    // The object of type T: the provided one, or else one built from this
    // registry. Throws UnimplementedError for a type that is neither provided
    // nor constructible from the registry, and for a cycle of constructors.
    template <typename T>
    T& get()
    {
        if (void* found = find(typeid(T)))
            return *static_cast<T*>(found);
        if constexpr (std::is_constructible_v<T, ScopeRegistry&>) {
            return *static_cast<T*>(build(typeid(T), [this] {
                auto* object = new T(*this);
                return Owned{object, [](void* p) { delete static_cast<T*>(p); }};
            }));
        } else {
            throw UnimplementedError(QStringLiteral("nothing provides ") + QString::fromUtf8(typeid(T).name()));
        }
    }

    // Whether get<T>() would answer without building anything.
    template <typename T>
    bool has() const
    {
        return m_entries.count(typeid(T)) != 0;
    }

    // The types of the objects built from this registry so far (the provided
    // ones are left out), in the order they were built.
    std::vector<std::type_index> builtTypes() const;

    // Makes this registry the one the engine's QML singletons ask, until the
    // registry is destroyed: an engine that outlives it is left with none.
    void attachTo(QQmlEngine& engine);
    // The registry attached to an engine; throws UnimplementedError when none is.
    static ScopeRegistry& fromEngine(QQmlEngine* engine);

private:
    struct Owned {
        void* object;
        void (*destroy)(void*);
        std::type_index type = typeid(void); // set once built
    };
    struct Entry {
        std::function<void*()> provider; // empty for an owned object
        void* object = nullptr;          // resolved once
    };

    void insertProvider(std::type_index type, std::function<void*()> provider);
    void* find(std::type_index type);
    void* build(std::type_index type, const std::function<Owned()>& make);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<Owned> m_owned; // in order of creation
    std::vector<std::type_index> m_building;
    std::vector<QPointer<QObject>> m_engines; // those attached to
};

} // namespace tav
