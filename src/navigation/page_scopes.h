#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tav {

class ScopeRegistry;

// The application's scopes as a page receives them. The router gives every
// page it builds its `scopes` (`required property PageScopes scopes` on the
// page), and the page hands them on to its models (`scopes: page.scopes`),
// each of which declares them required and reads what it depends on from
// them when complete: what a page needs is set where it is built, never
// looked up from the engine.
class PageScopes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router gives each page it builds its scopes.")
public:
    explicit PageScopes(ScopeRegistry& registry, QObject* parent = nullptr);

    ScopeRegistry& registry() const { return m_registry; }

private:
    ScopeRegistry& m_registry;
};

// The registry behind the scopes a model was given; null, with a warning
// naming the model, when it was given none.
ScopeRegistry* registryOf(const PageScopes* scopes, const char* model);

} // namespace tav
