#pragma once

// The pieces of program start-up that main uses: the crash reporter, the stored style, the poker
// client watch and the texts of the top-level exception handlers.

#include <QString>
#include <string>

class QApplication;

namespace ui {
class LogicError;
}

// No crash-reporter client exists in this build: nothing is created, sent or shown; false.
bool initializeCrashpad();

// Slot of the 2000 ms watch timer: while "PokerStarsEU" or "PokerStars" runs, every top-level
// window is disabled and the blocked window is shown; once it has ended, the blocked window goes
// and every top-level window is enabled again (on every tick, in both states).
void checkForPokerStarsBeingOpen();

namespace startup {

// Applies the stored light or dark style.
void applyStoredStyle();

// The part of a recorded source path that the "filename:" line shows: from its first backslash,
// or without one from its first slash, to its end; empty when it holds neither.
QString shownSourcePath(const std::string& path);

// The text of the "Frontend exception" notice for a logic error.
QString logicErrorText(const ui::LogicError& error);
// The text of the "Memory error" notice.
QString memoryErrorText();

// Everything after the application object exists: crash reporter, stored style, the watch, the
// splash screen with its update check, then the main window (runMainWindow). Returns main's exit
// code.
int run(QApplication& application);

// Step 10 and the handlers: builds the main window, shows it and runs the event loop; at its end
// asks about settings that could not be stored (ui::storeSettingsBeforeQuitting). Returns
// the loop's exit code, or -1 after a logic or memory error has been shown.
int runMainWindow(QApplication& application);

}  // namespace startup
