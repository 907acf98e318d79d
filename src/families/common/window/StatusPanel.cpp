#include "families/common/window/StatusPanel.h"

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) { setObjectName("StatusBarSSPanel"); }

void StatusPanel::Show(const std::string& caption, int foreColour) {
    // The line shows the same again and again (a read's count follows every
    // tick of the line): only a change is drawn.
    if (const QString text = QString::fromStdString(caption); text != this->text()) setText(text);
    if (foreColour < 0 || foreColour == colour_) return;
    colour_ = foreColour;
    setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                      .arg(foreColour & 0xFF)
                      .arg((foreColour >> 8) & 0xFF)
                      .arg((foreColour >> 16) & 0xFF));
}
