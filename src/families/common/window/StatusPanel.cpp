#include "families/common/window/StatusPanel.h"

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) { setObjectName("StatusBarSSPanel"); }

void StatusPanel::Show(const std::string& caption, int foreColour) {
    setText(QString::fromStdString(caption));
    if (foreColour < 0) return;
    colour_ = foreColour;
    setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                      .arg(foreColour & 0xFF)
                      .arg((foreColour >> 8) & 0xFF)
                      .arg((foreColour >> 16) & 0xFF));
}
