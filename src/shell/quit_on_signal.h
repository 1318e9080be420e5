#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a polite close of every window, so that
// a session logout or a `kill` still saves the settings and the seeds list.

namespace trels {

// Call once, after the application object exists and before any window.
void CloseWindowsOnTerminationSignals();

// Runs save() when the process ends through exit() while a game window still
// lives. The window system's client library ends the game that way when the
// connection to the display is lost (the X server crashed, a remote session
// dropped, a logout that asks nobody); no window event comes first. Call
// once, after the window has loaded the settings and before the event loop
// runs: what was set up before this is still there when save() runs.
void SaveWhenEndedFromInside(void (*save)());

// Whether such a signal has been handled: one that came while the window was
// still being built means the program should end instead of showing it.
bool TerminationRequested();

} // namespace trels
