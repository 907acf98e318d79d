#pragma once
// The status line at the foot of a family's dialogs, which the engine writes
// through StatusWindow::SetStatus: a caption and a colour number (red in the low
// byte, blue in the high one), kept as given.
#include <QLabel>

#include <string>

class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent = nullptr);
    // The caption and, when not -1, the fore colour.
    void Show(const std::string& caption, int foreColour = -1);
    // The colour number last given (-1 when none).
    int ForeColour() const { return colour_; }

private:
    int colour_ = -1;
};
