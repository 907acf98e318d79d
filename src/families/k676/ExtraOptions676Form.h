#pragma once
// The special-options dialog of a KV 676 controller: the active alarms of its
// alarm word in list order, rebuilt whenever the engine stores a new alarm
// word, and a Close button. Opening it reads the serial number once.
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "registry/DeviceWindow.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class StatusPanel;

namespace pH676Code {
// The lines of the alarm list for the alarm word: a blank line, then four
// blanks and the text of each set bit in list order, or the no-alarm text.
std::vector<std::string> ActiveAlarmLines(int device);
}  // namespace pH676Code

class Special676Form : public QDialog, public SpecialWindow {
    Q_OBJECT
public:
    Special676Form(int16_t deviceNo, const std::string& deviceModel, QWidget* parent = nullptr);
    ~Special676Form() override;

    // SpecialWindow
    void LoadInformation() override;
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    QWidget* Widget() override { return this; }

    void DisplayActiveAlarms(int16_t device);

    int16_t DeviceNo = 0;
    std::string DeviceModel;
    QTabWidget* SpecialSSTab = nullptr;
    QLabel* ActiveAlarmLabel = nullptr;
    QListWidget* AlarmList = nullptr;
    QPushButton* CloseButton = nullptr;  // SpecialCmd(3)
    StatusPanel* StatusBarSSPanel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The family's Special Options opener.
void ShowSpecial676Form(int16_t device, const std::string& captionSuffix);
