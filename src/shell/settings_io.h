#pragma once
// Loading and saving the window's settings: its placement and the controls
// that are the game's configuration (kSettingsTable), each stored under its
// object name.
#include "settings/qvr_registry.h"

#include <functional>

class QWidget;

namespace trels {

// Reads every setting in table order, each with the control's current value
// (or the window's current placement) as its default, and puts it back. The
// placement is the outer (frame) rectangle; the low 32 bits of each stored
// number count, as a signed number, and the result is fitted to the screens'
// areas for windows (FitPlacement); with no stored placement the window
// opens centred on the primary screen. A control that the window lacks is
// passed over with a warning.
void LoadSettings(QWidget* window, RegistryStore& store);

// Writes the placement, the key lists, the two file names, then calls
// saveSeedsFile, then writes the seed, the three options and the zoom. False
// when saveSeedsFile returned false (it reports why); everything else is
// written all the same.
// The placement is the frame as last recorded while the window showed in its
// normal state (TWindowPlacement), never a full-screen one.
bool SaveSettings(QWidget* window, RegistryStore& store,
                  const std::function<bool()>& saveSeedsFile);

} // namespace trels
