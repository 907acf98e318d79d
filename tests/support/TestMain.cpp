// One main for every test program: windows are made offscreen, so a QApplication
// exists for the tests that need one; the instrument families are registered as
// at the program's start-up; and every test starts and ends with the program's
// one state reset, so that none leaves state behind for the next; a test in
// which the scheduler broke one of the line's bounds fails.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "ProgramReset.h"
#include "engine/TurnBound.h"
#include "families/Families.h"

namespace {

class ProgramStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { TestSupport::ResetProgram(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The line's bounds hold in every test that runs the scheduler: a turn
        // that broke one fails the test that met it.
        if (TurnBound::Breaches() != 0)
            ADD_FAILURE() << TurnBound::Breaches() << " turns broke the line's bounds; the first " << TurnBound::FirstBreach();
        TestSupport::ResetProgram();
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    Families::RegisterAll();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
    return RUN_ALL_TESTS();
}
