// The supervisor's entry point: the main window's load runs the start-up and
// may end the program before the window is shown.
#include <QApplication>

#include <string>
#include <vector>

#include "app/MDIDevFrame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program ends through the main window's orderly exit, not when a
    // dialog that was the last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    MDIDevFrame frame;
    if (!frame.MDIForm_Load(args)) return 1;
    frame.show();
    return app.exec();
}
