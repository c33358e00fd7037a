#pragma once

#include <QString>

#include <cstdio>
#include <ctime>

class QQmlApplicationEngine;

namespace tav {

// What the first-frame probe does once the first window of the engine has
// swapped its first frame.
enum class FirstFrameProbe {
    Off,
    Print,        // writes the first-frame and content-frame lines on standard output
    PrintAndQuit, // the same, then ends the event loop with exit code 0
};

// "print" or "quit"; anything else is Off.
FirstFrameProbe firstFrameProbeFromText(const QString& text);

// Watches every window the engine creates and reports the first frame swapped
// by any of them, once, and then the first frame swapped once that window's
// content is built (its `contentReady` property; a window without one has it
// at once). Changes nothing else.
void installFirstFrameProbe(QQmlApplicationEngine& engine, FirstFrameProbe mode);

// The line the probe writes: this prefix, then the monotonic clock in
// nanoseconds, so that a launcher reading the same clock gets the time from
// its own start of the process. Header-only: the benchmark's reference window
// writes the same line without linking the application.
inline constexpr char kFirstFrameLinePrefix[] = "[probe] first-frame ";
inline constexpr char kContentFrameLinePrefix[] = "[probe] content-frame ";
// Start-up's steps as they end, while the probe is on: this prefix, the
// step's name, a space and the clock, so that a launcher can tell where the
// time to the content frame goes.
inline constexpr char kPhaseLinePrefix[] = "[probe] phase ";

inline long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

inline void writeProbeLine(const char* prefix)
{
    std::printf("%s%lld\n", prefix, monotonicNanoseconds());
    std::fflush(stdout);
}

inline void writePhaseLine(const char* phase)
{
    std::printf("%s%s %lld\n", kPhaseLinePrefix, phase, monotonicNanoseconds());
    std::fflush(stdout);
}

inline void writeFirstFrameLine()
{
    writeProbeLine(kFirstFrameLinePrefix);
}

} // namespace tav
