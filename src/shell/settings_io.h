#pragma once
// Loading and saving the window's settings: its placement and the 21 controls
// that are the game's configuration, each stored under its object name.
#include "settings/qvr_registry.h"

#include <functional>

class QWidget;

namespace trels {

// Reads every setting in table order, each with the control's current value
// (or the window's current placement) as its default, and puts it back; then
// the view's zoom. The placement is the outer (frame) rectangle; the low 32
// bits of each stored number count, as a signed number, and the result is
// fitted to the screens' areas for windows (FitPlacement); with no stored
// placement the window opens centred on the primary screen. A control that
// the window lacks is passed over.
void LoadSettings(QWidget* window, RegistryStore& store);

// Writes the placement, the 14 key lists, the two file names, then calls
// saveSeedsFile, then writes the seed, the three options and the zoom. False
// when saveSeedsFile returned false (it reports why); everything else is
// written all the same.
// The placement is the frame as last recorded while the window showed in its
// normal state (TWindowPlacement), never a full-screen one.
bool SaveSettings(QWidget* window, RegistryStore& store,
                  const std::function<bool()>& saveSeedsFile);

} // namespace trels
