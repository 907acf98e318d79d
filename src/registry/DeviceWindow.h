#pragma once
// What every device window and every settings window offers to the rest of the
// program. The windows are Qt widgets; the core reaches them only through these.
#include <cstdint>
#include <string>

class QWidget;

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

    virtual QWidget* Widget() = 0;  // the window itself

    // Window operations the registry uses. The defaults work on Widget() (or on
    // the MDI frame around it); sizes are in twips.
    virtual void Show();
    // Runs the window's unload handling; false when the window refused to close.
    virtual bool Unload();
    virtual std::string Caption() const;
    virtual void SetCaption(const std::string& caption);
    virtual int Width() const;
    virtual int Height() const;
    virtual void SetWidth(int twips);
    virtual void SetHeight(int twips);

    // Controls of the window named by the registry. The defaults find the child
    // widgets by object name: a QGroupBox "FrameKeypad", buttons "SSCmdKeypad_0",
    // "SSCmdKeypad_1", ..., a QLabel "DblClickLabel" and QLabels "LabelsArray_<n>".
    // A window without the named control throws std::runtime_error.
    virtual void SetKeypadFrameCaption(const std::string& caption);
    virtual void RefreshKeypadFrame();
    virtual int KeypadButtonCount() const;
    virtual void SetKeypadButtonEnabled(int index, bool enabled);
    virtual void SetDblClickLabel(bool visible, const std::string& caption);
    virtual void SetDisplayLabelCaption(int index, const std::string& caption);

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

class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    virtual void LoadInformation() = 0;
    virtual void FillSettingsReport() = 0;  // fills the printable settings lines
    virtual QWidget* Widget() = 0;
    // The name the editor gives the setting of a command-table entry, as the
    // operator knows it (the caption of its field); empty when it has none.
    virtual std::string SettingCaption(int /*entry*/) const { return {}; }

    int DeviceNo = 0;
};
