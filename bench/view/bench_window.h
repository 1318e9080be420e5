#pragma once
// The game window for the view benchmarks: the real window on Qt's offscreen
// platform, in a scratch game folder with the shipped character set and a
// settings folder of its own, its tick timer stopped so that only what a
// benchmark does runs.
#include <functional>

#include "shell/main_window.h"

namespace trels::bench {

// The maze page in window units: a large window on a 1440p screen.
constexpr int PageWidth = 2400;
constexpr int PageHeight = 1280;

// The window while the benchmarks run.
extern TMain* Window;

// Sizes the window to a page of maze and lets the view slide to its place.
void FitWindowToPage();

// Makes and shows the window, runs setUp (what is measured once, outside the
// benchmarks), then the benchmarks that the command line selects.
int RunWithWindow(int argc, char** argv, const std::function<void()>& setUp = {});

} // namespace trels::bench
