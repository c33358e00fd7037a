#pragma once

// The Windows glue between Qt's windows and the Win32 calls of
// system_theme_win.h: the native event filter and the window handle.

#ifdef Q_OS_WIN

#include <memory>

class QAbstractNativeEventFilter;
class QQuickWindow;

namespace testavia {

// Applies the system's light or dark app mode to a top-level window's title
// bar each time the window receives the colourisation-change message.
std::unique_ptr<QAbstractNativeEventFilter> MakeSystemThemeFilter();

// For a window whose native window was just created and is not shown yet:
// sets its title bar from the system's app mode and cloaks it until its first
// frame has been drawn, so that it never appears empty.
void PrepareNativeWindow(QQuickWindow& window);

} // namespace testavia

#endif // Q_OS_WIN
