import QtQml
import QtQuick.Templates
import QtQuick.Layouts

// The plug-in modules the start pages import and the window does not, loaded
// with the window's types at start-up. Importing a plug-in module the first
// time, the loader thread waits for the UI thread to set it up for the
// engine; asked for by the start page's types, that came while the UI thread
// drew the window's first frame, and the loader thread stood idle meanwhile.
QtObject {}
