// The supervisor's entry point: the main window's load is the start-up.
#include <QApplication>

#include <string>
#include <vector>

#include "app/MDIDevFrame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    MDIDevFrame frame;
    if (frame.MDIForm_Load(args) == MDIDevFrame::LoadResult::Ended) return 1;
    frame.show();
    return app.exec();
}
