// The application icon: a small maze with the hero in one corner and gold in
// the other, in the sheet's palette.
#include "glyph.h"

namespace charset {

Glyph drawIcon() {
    // Walls one pixel thick between corridors two pixels wide, five cells a side.
    return sprite({
        "mmmmmmmmmmmmmmmm",
        "mssm........m..m",
        "mbbm........m..m",
        "m..m..mmmm..m..m",
        "m.....m..m.....m",
        "m.....m..m.....m",
        "mmmmmmm..mmmm..m",
        "m..m.....m.....m",
        "m..m.....m.....m",
        "m..m..mmmm..mmmm",
        "m.....m........m",
        "m.....m........m",
        "m..mmmm..mmmm..m",
        "m........m...yym",
        "m........m...YYm",
        "mmmmmmmmmmmmmmmm",
    });
}

} // namespace charset
