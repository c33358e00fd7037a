#pragma once

#include <QTest>

#include <functional>

namespace tav::test {

// Lets the event loop run until a condition holds, or about five seconds
// pass; answers whether it holds.
inline bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

} // namespace tav::test
