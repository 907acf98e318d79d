// One main for every test program: windows are made offscreen, so a QApplication
// exists for the tests that need one; the instrument families are registered as
// at the program's start-up; and every test starts and ends with the program's
// one state reset, so that none leaves state behind for the next; a test in
// which the scheduler broke one of the line's bounds fails, at the turn that
// broke it (the fixtures reset the program, and the count with it, before the
// test ends).
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <string>

#include "ProgramReset.h"
#include "engine/TurnBound.h"
#include "families/Families.h"

namespace {

class ProgramStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { TestSupport::ResetProgram(); }
    void OnTestEnd(const ::testing::TestInfo&) override { TestSupport::ResetProgram(); }
};

// The line's bounds hold in every test that runs the scheduler: each turn
// that broke one fails the test that met it, as it happens.
void FailTheRunningTest(const std::string& what) { ADD_FAILURE() << "a turn broke the line's bounds " << what; }

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    Families::RegisterAll();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
    TurnBound::ReportBreachesTo(FailTheRunningTest);
    return RUN_ALL_TESTS();
}
