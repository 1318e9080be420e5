#pragma once
// The letters that stand for the controls wherever they are written down: in
// a recording's held sets, in trels-play's key scripts and in the tests.
#include <cstddef>
#include <optional>
#include <string_view>

#include "controls/key_bindings.h"

namespace trels {

// One letter per control in TControl order, then G for ghost mode: letter i
// stands for bit i of a held set.
inline constexpr std::string_view ControlLetters = "LRUDAIFHPG";
static_assert(ControlLetters.size() == BoundControlCount + 1);

constexpr char LetterOf(TControl control) {
    return ControlLetters[static_cast<std::size_t>(control)];
}

// The controls a key script holds: the ones a tick reads (walking, Align and
// Drop). Light, Fire and Pause play no part in a tick, so a script has no
// letter for them.
inline constexpr TControl ScriptControls[] = {TControl::Left, TControl::Right, TControl::Up,
                                              TControl::Down, TControl::Align, TControl::Drop};

// The control of a script letter, none for any other character.
constexpr std::optional<TControl> ScriptControlOfLetter(char letter) {
    for (const TControl control : ScriptControls)
        if (LetterOf(control) == letter) return control;
    return std::nullopt;
}

} // namespace trels
