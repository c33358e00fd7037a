/*
 * Keeps shared objects in a map by type, where an entry either runs its provider on first use or
 * points at an object built here. get() asks find() first and turns to build() only when there is
 * no entry. Both keep the type on the m_building stack while they work, so a type that needs
 * itself is caught instead of recursing forever. An engine knows its registry through a plain
 * pointer in a dynamic property.
 */
#include "core/scope_registry.h"

#include <QQmlEngine>

#include <algorithm>

namespace tav {

namespace {
constexpr const char* kRegistryProperty = "_tav_scope_registry";

QString typeName(std::type_index type) { return QString::fromUtf8(type.name()); }
} // namespace

ScopeRegistry::~ScopeRegistry()
{
    // The comparison spares an engine that has since been attached to another registry.
    for (const QPointer<QObject>& engine : m_engines)
        if (engine && engine->property(kRegistryProperty).value<void*>() == this)
            engine->setProperty(kRegistryProperty, QVariant());
    // Later objects may hold references into earlier ones: last built, first gone.
    while (!m_owned.empty()) {
        const Owned owned = m_owned.back();
        m_owned.pop_back();
        owned.destroy(owned.object);
    }
}

void ScopeRegistry::insertProvider(std::type_index type, std::function<void*()> provider)
{
    if (m_entries.count(type))
        throw std::logic_error("ScopeRegistry: " + std::string(type.name()) + " is provided twice");
    m_entries.emplace(type, Entry{std::move(provider), nullptr});
}

void* ScopeRegistry::find(std::type_index type)
{
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        return nullptr;
    // The provider may call get() and add entries; a rehash of the map invalidates iterators but
    // not this reference.
    Entry& entry = it->second;
    if (!entry.object) {
        if (std::find(m_building.begin(), m_building.end(), type) != m_building.end())
            throw UnimplementedError(QStringLiteral("the scope of ") + typeName(type) + QStringLiteral(" needs itself"));
        m_building.push_back(type);
        try {
            // If the provider throws, the object stays null and the next request runs the provider
            // again.
            entry.object = entry.provider();
        } catch (...) {
            m_building.pop_back();
            throw;
        }
        m_building.pop_back();
    }
    return entry.object;
}

void* ScopeRegistry::build(std::type_index type, const std::function<Owned()>& make)
{
    if (std::find(m_building.begin(), m_building.end(), type) != m_building.end())
        throw UnimplementedError(QStringLiteral("the scope of ") + typeName(type) + QStringLiteral(" needs itself"));
    m_building.push_back(type);
    Owned owned{};
    try {
        owned = make();
    } catch (...) {
        m_building.pop_back();
        throw;
    }
    m_building.pop_back();
    owned.type = type;
    // Recorded only after the constructor has returned, so whatever it built on the way stands
    // earlier in the list: if A asks for B, the order is B, A, and A is destroyed first.
    m_owned.push_back(owned);
    m_entries.emplace(type, Entry{{}, owned.object});
    return owned.object;
}

std::vector<std::type_index> ScopeRegistry::builtTypes() const
{
    std::vector<std::type_index> types;
    for (const Owned& owned : m_owned)
        types.push_back(owned.type);
    return types;
}

void ScopeRegistry::attachTo(QQmlEngine& engine)
{
    engine.setProperty(kRegistryProperty, QVariant::fromValue(static_cast<void*>(this)));
    m_engines.emplace_back(&engine);
}

ScopeRegistry& ScopeRegistry::fromEngine(QQmlEngine* engine)
{
    auto* registry = engine ? static_cast<ScopeRegistry*>(engine->property(kRegistryProperty).value<void*>()) : nullptr;
    if (!registry)
        throw UnimplementedError(QStringLiteral("no application scope is attached to this engine"));
    return *registry;
}

} // namespace tav
