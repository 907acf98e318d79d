// One main for every test program: windows are made offscreen, so a QApplication
// exists for the tests that need one, and the instrument families are registered.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "families/Families.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // As at the program's start-up: every family is known.
    Families::RegisterAll();
    return RUN_ALL_TESTS();
}
