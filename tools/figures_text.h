#pragma once
// trels-play's run figures as text: one "key value" line each, in a fixed
// order, after a first line that names the form and its version.
#include <cstdio>
#include <string_view>

#include "game/run_figures.h"
#include "record/run_proof.h"

namespace trels::tools {

// Prints the figures of a run of the seed as typed; with proof, the proof
// line first (a key script proves nothing and has none). False when the
// output failed.
bool PrintRunFigures(FILE* out, const TRunFigures& figures, std::string_view seedUtf8,
                     const TRecordingFigures* proof);

} // namespace trels::tools
