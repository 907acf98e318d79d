// The supervisor's entry point: the main window's load runs the start-up and
// may end the program before the window is shown.
#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "app/AppWiring.h"
#include "app/CommandLine.h"
#include "app/MDIDevFrame.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The usage needs no window and touches no database.
    if (CommandLine::IsHelpRequest(args)) return CommandLine::PrintUsage(std::cout, std::cerr);
    QApplication app(argc, argv);
    // The program ends through the main window's orderly exit, not when a
    // dialog that was the last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    AppWiring::ConnectSubsystems();
    MDIDevFrame frame;
    if (!frame.MDIForm_Load(args)) return 1;
    frame.show();
    return app.exec();
}
