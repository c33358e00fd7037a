/*
 * Holds the time as a plain millisecond count, replaced outright or shifted by a signed delta.
 */
#include "support/manual_clock.h"

namespace tav {

ManualClock::ManualClock(std::int64_t startMs) : m_ms(startMs) {}

std::int64_t ManualClock::nowMs() const { return m_ms; }

void ManualClock::setMs(std::int64_t ms) { m_ms = ms; }

void ManualClock::advanceMs(std::int64_t deltaMs) { m_ms += deltaMs; }

} // namespace tav
