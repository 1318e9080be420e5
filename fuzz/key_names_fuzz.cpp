// Key lists over arbitrary text: splitting loses nothing, every entry gives a
// code or none, and the bound tables drive the flags as the lists say.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/key_bindings.h"
#include "fuzz_check.h"

using namespace trels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto entries = SplitKeyList(text);
    FUZZ_CHECK(!entries.empty());
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i)
        joined += (i ? "," : "") + entries[i];
    FUZZ_CHECK(joined == text);

    // Nine lists cut from the text at its newlines, bound in control order.
    std::array<std::string, BoundControlCount> lists;
    std::size_t list = 0;
    for (const char c : text) {
        if (c == '\n' && list + 1 < lists.size())
            ++list;
        else
            lists[list] += c;
    }
    TControls controls;
    TControlFlags& ControlFlags = controls.ControlFlags;
    BindControlKeys(controls, lists);
    std::array<std::optional<TControl>, 256> expected{};
    for (int i = 0; i < BoundControlCount; ++i)
        for (const std::string& entry : SplitKeyList(lists[static_cast<std::size_t>(i)]))
            if (const auto code = KeyNameToCode(entry)) expected[*code] = static_cast<TControl>(i);
    for (unsigned key = 0; key < 256; ++key) {
        FUZZ_CHECK(controls.KeyDownTargets[key] == expected[key]);
        FUZZ_CHECK(controls.KeyUpTargets[key] == expected[key]);
        ControlFlags = {};
        KeyboardHookDecision(controls, key, false);
        for (int c = 0; c < BoundControlCount; ++c)
            FUZZ_CHECK(ControlFlags.flag[static_cast<std::size_t>(c)] ==
                       (expected[key] == static_cast<TControl>(c)));
        KeyboardHookDecision(controls, key, true);
        for (const bool flag : ControlFlags.flag)
            FUZZ_CHECK(!flag);
    }
    return 0;
}
