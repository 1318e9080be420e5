#include "actors/directions.h"

namespace trels {

TOffset StepOffset(TDirection d, bool tall) {
    const int t = tall ? 2 : 1;
    switch (d) {
    case dirN:
        return {0, -1};
    case dirNE:
        return {1, -1};
    case dirE:
        return {1, 0};
    case DirSE:
        return {1, t};
    case dirS:
        return {0, t};
    case dirSW:
        return {-1, t};
    case dirW:
        return {-1, 0};
    case dirNW:
        return {-1, -1};
    }
    return {0, 0};
}

TOffset SwordOffset(TDirection d, bool tall) {
    const int t = tall ? 2 : 1;
    switch (d) {
    case dirN:
        return {0, -1};
    case dirNE:
        return {1, 0};
    case dirE:
        return {1, 1};
    case DirSE:
        return {1, t};
    case dirS:
        return {0, t};
    case dirSW:
        return {-1, t};
    case dirW:
        return {-1, 1};
    case dirNW:
        return {-1, 0};
    }
    return {0, 0};
}

std::uint32_t SwordGlyph(TDirection d) {
    switch (d) {
    case dirN:
    case dirS:
        return 229;
    case dirNE:
    case dirSW:
        return 228;
    case dirE:
    case dirW:
        return 231;
    case DirSE:
    case dirNW:
        return 230;
    }
    return 229;
}

TDirection CardinalOf(TDirection d) {
    switch (d) {
    case dirN:
        return dirN;
    case dirS:
        return dirS;
    case dirNE:
    case dirE:
    case DirSE:
        return dirE;
    case dirSW:
    case dirW:
    case dirNW:
        return dirW;
    }
    return d;
}

TDirection TurnDirection(TDirection d, int turn) {
    if (turn == -1) return static_cast<TDirection>((d + 7) % 8);
    if (turn == 1) return static_cast<TDirection>((d + 1) % 8);
    return d;
}

TDirection OppositeDirection(TDirection d) {
    return static_cast<TDirection>((d + 4) % 8);
}

} // namespace trels
