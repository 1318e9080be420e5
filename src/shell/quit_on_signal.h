#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a polite close of every window, so that
// a session logout or a `kill` still saves the settings and the seeds list.

namespace trels {

// Call once, after the application object exists and before any window.
void CloseWindowsOnTerminationSignals();

// Whether such a signal has been handled: one that came while the window was
// still being built means the program should end instead of showing it.
bool TerminationRequested();

} // namespace trels
