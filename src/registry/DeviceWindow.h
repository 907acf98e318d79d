#pragma once
// What the windows of a device offer to the rest of the program: the device
// window, the settings editor, the special-options dialog, the remote keypad and
// the log lots window. The windows are Qt widgets; the engine, the registry and
// the main window reach them only through these interfaces, so a family whose
// window lacks a piece fails to compile rather than at run time.
#include <cstdint>
#include <string>

class QWidget;

// Colour numbers of the status lines (red in the low byte, blue in the high one).
namespace StatusColour {
constexpr int Red = 255;
constexpr int DarkBlue = 12582912;  // C00000h
}  // namespace StatusColour

// A window with a status line the engine writes.
class StatusWindow {
public:
    virtual ~StatusWindow() = default;
    // The caption and, when given (not -1), the fore colour.
    virtual void SetStatus(const std::string& caption, int foreColour = -1) = 0;
    virtual QWidget* Widget() = 0;
};

class DeviceWindow {
public:
    DeviceWindow();
    virtual ~DeviceWindow() = default;

    // Checks an answer value for a command-table entry and, when UpdateParamTable
    // is set, stores it; false when the value is not acceptable.
    virtual bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) = 0;
    virtual void UpdateLedsStatus() = 0;
    virtual void UpdateLCD() = 0;
    virtual void NewLogRecord() = 0;
    virtual bool PrepareLogFile() = 0;
    virtual void InitDevEngine(int device) = 0;
    // The notice that the connected device stopped answering.
    virtual void ShowLostConnection(bool shown) = 0;
    // Why it stopped answering, told with the notice; empty: the notice's own text.
    virtual void ShowLostConnectionReason(const std::string& /*reason*/) {}

    virtual QWidget* Widget() = 0;  // the window itself

    // The window's own check of an answer to a set or save command (the
    // engine's LastAnswer) of a family that sends its settings in a
    // transaction; true when it has dealt with the answer. Default: false.
    virtual bool CheckSettingsAnswer();
    // The keypad frame's caption and whether its keys work. Default: nothing
    // (a window without a keypad).
    virtual void ShowKeypadState(const std::string& caption, bool enabled);
    // The hint under the display about the double click. Default: nothing.
    virtual void SetDblClickLabel(bool visible, const std::string& caption);
    // The unit of the temperature reading on the display. Default: nothing.
    virtual void ShowTemperatureUnit(const std::string& unit);

    // Window operations the registry uses. The defaults work on Widget() (or on
    // the MDI frame around it); sizes are in twips.
    virtual void Show();
    // Runs the window's load now if it has not run (its first show runs it,
    // which waits while the main window is not shown). Default: nothing.
    virtual void Load();
    // Runs the window's unload handling; false when the window refused to close.
    virtual bool Unload();
    virtual std::string Caption() const;
    virtual void SetCaption(const std::string& caption);
    virtual int Width() const;
    virtual int Height() const;
    virtual void SetWidth(int twips);
    virtual void SetHeight(int twips);

    // The window's handle: a number unique to this window for the run.
    int32_t hWnd() const { return handle_; }

    int NrOfDevice = 0;
    std::string TypeOfDevice;
    std::string ModelOfDevice;
    std::string SubTypeOfDevice;
    int IndexLoad = 0;

private:
    int32_t handle_;
    // The sizes last set, in twips, kept while the window still has them in pixels.
    int widthTwips_ = -1;
    int heightTwips_ = -1;
};

class SettingsWindow : public StatusWindow {
public:
    virtual void LoadInformation() = 0;
    // Fills the printable settings lines; a report that cannot be filled throws
    // (std::exception) and is then neither printed nor saved.
    virtual void FillSettingsReport() = 0;
    // The message box style (its icon) that tells why the report could not be
    // filled. Default: the critical icon.
    virtual int ReportFailureStyle() const;
    // The Set button.
    virtual void EnableSet(bool enabled) = 0;
    // Every setting has been read and no transfer waits. A family that sets its
    // editor up from the values does it here and returns true: the engine then
    // holds further calls until the next transfer. Default: false.
    virtual bool SettingsLoaded(int workMode);
    // The first complete read since the editor opened. Default: nothing.
    virtual void FirstReadComplete();
    // The device stopped answering during a transaction: the editor starts over.
    // Default: nothing.
    virtual void RestartAfterSilence();
    // The name the editor gives the setting of a command-table entry, as the
    // operator knows it (the caption of its field); empty when it has none.
    virtual std::string SettingCaption(int /*entry*/) const { return {}; }

    int DeviceNo = 0;
};

// The special-options dialog (the analyzers' measurement information).
class SpecialWindow : public StatusWindow {
public:
    virtual void LoadInformation() = 0;
};

// The remote keypad.
class KeypadWindow : public StatusWindow {
public:
    virtual void LoadInformation() = 0;
};

// The window of an instrument's log lots.
class LogLotsWindow : public StatusWindow {
public:
    virtual void LoadInformation() = 0;
    // Its buttons after a change of the download.
    virtual void SetButtons() = 0;
    // The gauge of the pages received.
    virtual void ShowGauge(bool visible, int value) = 0;
    // Closes because the device was lost or every window closes: no question.
    virtual void CloseForLostConnection() = 0;
};
