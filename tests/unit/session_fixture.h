#pragma once
// A session of its own for every test, made afresh where a test wants a
// second game with nothing of the first, and the controls a test holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "controls/key_bindings.h"
#include "game/session.h"

namespace trels {

// Figures that differ are shown by name.
inline void PrintTo(const TRunFigures& f, std::ostream* os) {
    *os << "{ticks " << f.ticks << ", treasures " << f.treasures << ", potions " << f.potions
        << ", bag " << f.bagItems << ", explored " << f.explored << ", rooms " << f.bRooms
        << ", seed " << ::testing::PrintToString(f.seedBytes) << "}";
}

} // namespace trels

namespace trels::test {

// A fixed walk that turns, bumps into walls, takes what it meets and
// drops some of it again.
inline std::vector<TControlFlags> Walk(int ticks, std::uint32_t seed) {
    std::vector<TControlFlags> out;
    std::uint32_t x = seed;
    TControlFlags held;
    for (int i = 0; i < ticks; ++i) {
        if (i % 23 == 0) {
            x = x * 1664525u + 1013904223u;
            held = {};
            held[static_cast<TControl>(x >> 30)] = true; // Left, Right, Up or Down
            held[TControl::Drop] = (x >> 8 & 7u) == 0;
            held[TControl::Align] = (x >> 12 & 7u) == 0;
        }
        out.push_back(held);
    }
    return out;
}

class SessionFixture : public ::testing::Test {
  protected:
    TGameSession& S() { return *session_; }
    TLevelState& L() { return session_->Level(); }
    // A new session in place of the one before: nothing of it carries over.
    void FreshSession() { session_ = std::make_unique<TGameSession>(); }

    TControls controls;

  private:
    std::unique_ptr<TGameSession> session_ = std::make_unique<TGameSession>();
};

} // namespace trels::test
