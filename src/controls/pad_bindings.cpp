/*
 * Turns the player's button lists into a table from button to action, and stick readings into a
 * held direction. BindPadButtons cuts each list with SplitKeyList and looks each entry up through
 * PadButtonOfName, skipping entries that name no button.
 */
#include "controls/pad_bindings.h"

#include "controls/key_bindings.h"

namespace trels {

std::optional<TPadButton> PadButtonOfName(std::string_view entry) {
    std::string lower(entry);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    for (int i = 0; i < PadButtonCount; ++i)
        if (lower == PadButtonNames[i]) return static_cast<TPadButton>(i);
    return std::nullopt;
}

TPadBindings BindPadButtons(const std::array<std::string, PadActionCount>& lists) {
    TPadBindings bindings{};
    for (int action = 0; action < PadActionCount; ++action)
        for (const std::string& entry : SplitKeyList(lists[action]))
            if (auto button = PadButtonOfName(entry))
                bindings[static_cast<int>(*button)] = static_cast<TPadAction>(action);
    return bindings;
}

bool TStickAxis::Move(int value) {
    // Between the two thresholds the old direction stands: from rest 12000 gives 0, but after
    // 16000 the same 12000 keeps 1.
    int next = held;
    if (value >= PressAt)
        next = 1;
    else if (value <= -PressAt)
        next = -1;
    else if (value > -ReleaseAt && value < ReleaseAt)
        next = 0;
    else if ((held > 0 && value < 0) || (held < 0 && value > 0))
        // Swung through the dead zone between two reads: that side is let go.
        next = 0;
    if (next == held) return false;
    held = next;
    return true;
}

} // namespace trels
