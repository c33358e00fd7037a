#pragma once

#include <chrono>

namespace tav {

// How a live value whose computation failed with an exception is computed
// again: up to ten retries, the first 200 ms after the failure, each wait
// twice the one before, at most 6.4 s (200, 400, 800, 1,600, 3,200 ms, then
// 6,400 ms five times). LiveQuery::retryFailures() follows it.
struct RetryRule {
    static constexpr int maxRetries = 10;
    static constexpr std::chrono::milliseconds firstWait{200};
    static constexpr std::chrono::milliseconds longestWait{6400};

    // The wait before retry number `retry` (1 for the first).
    static constexpr std::chrono::milliseconds waitBefore(int retry)
    {
        std::chrono::milliseconds wait = firstWait;
        for (int n = 1; n < retry && wait < longestWait; ++n)
            wait *= 2;
        return wait < longestWait ? wait : longestWait;
    }
};

} // namespace tav
