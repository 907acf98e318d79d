// The supervisor's entry point: the main window's load runs the start-up and
// may end the program before the window is shown.
#include <QApplication>

#include "app/MDIDevFrame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MDIDevFrame frame;
    if (!frame.MDIForm_Load()) return 1;
    frame.show();
    return app.exec();
}
