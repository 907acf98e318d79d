#pragma once
// What every device window and every settings window offers to the rest of the
// program. The windows are Qt widgets; the core reaches them only through these.
#include <string>

class QWidget;

class DeviceWindow {
public:
    virtual ~DeviceWindow() = default;

    // Checks an answer value for a command-table entry and, when UpdateParamTable
    // is set, stores it; false when the value is not acceptable.
    virtual bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) = 0;
    virtual void UpdateLedsStatus() = 0;
    virtual void UpdateLCD() = 0;
    virtual void NewLogRecord() = 0;
    virtual bool PrepareLogFile() = 0;
    virtual void InitDevEngine(int device) = 0;

    virtual QWidget* Widget() = 0;  // the window itself

    int NrOfDevice = 0;
    std::string TypeOfDevice;
    std::string ModelOfDevice;
    std::string SubTypeOfDevice;
    int IndexLoad = 0;
};

class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    virtual void LoadInformation() = 0;
    virtual void FillSettingsReport() = 0;  // fills the printable settings lines
    virtual QWidget* Widget() = 0;

    int DeviceNo = 0;
};
