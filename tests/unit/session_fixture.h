#pragma once
// A session of its own for every test, made afresh where a test wants a
// second game with nothing of the first, and the controls a test holds.
#include <gtest/gtest.h>

#include <memory>

#include "controls/key_bindings.h"
#include "game/session.h"

namespace trels::test {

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
