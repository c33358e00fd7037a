#pragma once

#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "support/test_scope.h"

#include <QString>

#include <memory>

namespace tav::test {

// The real native core, bound once for the whole test program.
inline std::shared_ptr<CoreLib> realCore()
{
    static const std::shared_ptr<CoreLib> core = [] {
        auto bound = std::make_shared<CoreLib>();
        await(bound->init(CoreLibrary::open(QStringLiteral(TAV_REAL_CORE))));
        return bound;
    }();
    return core;
}

// The text of the Exception that a task fails with, or "no failure".
template <typename Exception, typename T>
QString failureText(QCoro::Task<T>&& task)
{
    try {
        await(std::move(task));
    } catch (const Exception& e) {
        return e.text();
    }
    return QStringLiteral("no failure");
}

} // namespace tav::test
