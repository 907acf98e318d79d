#pragma once
// A test that meets breaches of the line's bounds on purpose holds its own
// report of them (the tests' main would fail it at each one): the bounds
// start afresh, each breach is kept in `Told()`, and the report installed
// before comes back at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TurnBound.h"

namespace EngineTest {

class OwnBreachReport : public ::testing::Test {
protected:
    void SetUp() override {
        TurnBound::Reset();
        Told().clear();
        before_ = TurnBound::ReportBreachesTo(Note);
    }
    void TearDown() override {
        TurnBound::ReportBreachesTo(before_);
        Told().clear();
        TurnBound::Reset();
    }
    // The breaches told since the test began (or since it cleared them).
    static std::vector<std::string>& Told() {
        static std::vector<std::string> told;
        return told;
    }

private:
    static void Note(const std::string& what) { Told().push_back(what); }
    TurnBound::BreachReport before_ = nullptr;
};

}  // namespace EngineTest
