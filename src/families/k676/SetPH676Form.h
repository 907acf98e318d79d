#pragma once
// The settings editor of a KV 676 controller: a modal dialog that has the
// engine read the whole parameter set, copies it into the editor's work table
// (pH676Code::SettingsWorkTable) and shows it on its pages (general, channel 1
// with the probe, control and alarm settings, hold, outputs, inputs,
// cleaning), keeps dependent controls consistent and checks every typed value
// against its limits when the box is left. The rules live in Set676
// (SetPH676Rules); this class draws what they compute.
//
// The write of the edits (UPD, SETs, SAV), the settings file and the refresh
// are the transfer's (pH676Code::SettingsTransfer676), which the window owns;
// the window gives it the controls it asks for (pH676Code::EditorHooks676).
// The editor keeps its own record of the settings, so it builds on the editors'
// window frame alone (SettingsEditorFrame): registration, buttons, status line,
// Help, closing and the report.
//
// Its code by page: SetPH676Form.cpp the window, SetPH676Channel.cpp and
// SetPH676ChannelRules.cpp the channel page, SetPH676Outputs.cpp the outputs,
// SetPH676Pages.cpp the general, hold, inputs and cleaning pages,
// SetPH676Fields.cpp the check of a value box when it is left.
#include <QDialog>

#include <array>
#include <map>
#include <string>

#include "families/common/editor/EntryControls.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "families/k676/K676Views.h"
#include "families/k676/SetPH676Rules.h"
#include "families/k676/SettingsTransfer676.h"
#include "families/k676/pH676Code.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QDateTimeEdit;
class QTimeEdit;
class QTabWidget;
class QTime;

namespace SetPH676Pieces {
struct ProbeInfoLabels;
}  // namespace SetPH676Pieces

namespace EditorPages {
struct FrameRows;
struct Part;
struct Row;
}  // namespace EditorPages

// A probe constant the editor shows as one value box: the name the probe gives
// it, the labels beside the box and the box.
struct ProbeBoxConstant {
    const char* name;
    std::vector<int> labels;
    int box;
};

class SetPH676Form : public SettingsEditorFrame, public K676SettingsView, public pH676Code::EditorHooks676 {
    Q_OBJECT
public:
    explicit SetPH676Form(int deviceNo, QWidget* parent = nullptr);
    ~SetPH676Form() override;

    // SettingsWindow
    void LoadInformation() override;
    void FillSettingsReport() override;
    // The report's failure ("PutPHSettings - Error code: ...") is told in a
    // plain box, without an icon.
    int ReportFailureStyle() const override;
    void EnableSet(bool enabled) override;
    bool SettingsLoaded(int workMode) override;
    void RestartAfterSilence() override { transfer.RestartAfterSilence(); }
    void SetStatus(const std::string& caption, int foreColour = -1) override;

    // K676SettingsView
    void remoteStatusChanged() override;
    void handleNoProbe() override;
    void SetNeedSettings(bool need) override { needSettings = need; }
    void doDOprobeChange() override;
    void doECprobeChange() override;
    void doSave() override;
    void handle_SAV_ACK() override;
    void handle_SAV_error(std::string& answer) override;
    void handleDOprobeChangeSavOK() override;
    void handleECprobeChangeSavOK() override;
    void TransactionEnded() override { transfer.TransactionEnded(); }

    // EditorHooks676
    void EnableCommandButtons(bool enabled) override;
    void SetSettingsShown(bool shown) override { settingsShown = shown; }
    bool ScheduleTimeTicked(int entry) const override;

    // Fills the pages once per needSettings: from the controller's values, or
    // (fromFile) from the rows a settings file staged with SetResult 5.
    void ShowLoadedSettings(bool fromFile = false) override;
    // Blanks and disables the pages (fromFile: the general page keeps what it shows).
    void disableControls(bool fromFile) override;
    // Reads every setting again: the pages blanked, the work table reset.
    void doRefresh();
    // Copies one entry into its row and shows it.
    void ShowParamValue(int entry, bool fromFile) override;
    // Whether the operator changed anything the Set path sends.
    bool HasChangedSettings() const { return transfer.HasChangedSettings(); }
    // A transaction of the window is under way.
    bool isSetting() const { return transfer.isSetting(); }
    // The probe constant lookups (-1 when the probe has no such constant).
    int getProbeConstantIdx(int typeCode) const { return Set676::ProbeConstantByType(DeviceNo, typeCode); }
    int getProbeConstantIdxByName(const std::string& name) const {
        return Set676::ProbeConstantByName(DeviceNo, name);
    }
    // A numeric box's check when the operator leaves it: true accepted (stored).
    bool ValidateBox(QLineEdit* box);

    // What the status line adds while the controller is not in remote mode.
    static constexpr const char* RemoteRefusedNote =
        "The controller does not take remote mode (check the device's password): the settings cannot be set";
    static constexpr const char* RemoteDisabledNote =
        "Remote control is disabled at the controller: the settings cannot be set";

    // Buttons: 0 Set, 1 Refresh, 2 Print, 3 Cancel, 4 Help, 5 Save, 6 Load.
    void CmdInstrumentID_Click(int index);

    bool needSettings = true;
    bool settingsShown = false;
    std::array<uint8_t, 15> deviceCapabilities{};
    std::string mainParamName, tempParamName, aux1ParamName;
    double mainParamMin = 0, mainParamMax = 0, tempParamMin = 0, tempParamMax = 0, aux1ParamMin = 0, aux1ParamMax = 0;
    std::string mainParamUnit, tempParamUnit, aux1ParamUnit;
    std::string mainParamFormat = "###0.00", tempParamFormat = "###0.00", aux1ParamFormat = "###0.00";
    std::string decimalSeparator;

    // The controls, as arrays by their index.
    ControlArray<QLineEdit> GValues, Ch1Values, OValues, CLValues;
    QLineEdit* HValue = nullptr;
    ControlArray<QComboBox> GCombo, Ch1Combo, OCombo, ICombo, CLCombo;
    ControlArray<QCheckBox> GCheckBox, Ch1CheckBox, OCheckBox, CLCheckBox, HCheckBox;
    ControlArray<QLabel> GDeviceIDLabel, Ch1ProbeInfo, Ch1Labels, Ch1ParamUnit, OLabels, OParamUnitLabel, HLabels,
        CLLabels;
    ControlArray<QGroupBox> Ch1Frames, OFrames, CLFrames, IFrame;
    ControlArray<QTimeEdit> Ch1Time, CLTime;
    ControlArray<QSlider> G_Slider;
    ControlArray<QDateTimeEdit> G_Picker;
    QTabWidget* probeInfoTab = nullptr;
    QGroupBox* HFrame = nullptr;

    // The write of the edits, the settings file and the refresh.
    pH676Code::SettingsTransfer676 transfer{DeviceNo, *this};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildPages();
    QWidget* BuildGeneralPage();
    QWidget* BuildChannelPage();
    // The channel page's frames, in the order they are made.
    void BuildProbeInfoTab(QWidget* page);
    QGroupBox* BuildPHProbeFrame(QWidget* page);
    QGroupBox* BuildECProbeFrame(QWidget* page);
    QGroupBox* BuildDOProbeFrame(QWidget* page);
    QGroupBox* BuildControlFrame(QWidget* page);
    EditorPages::Row SetpointRow(int sp);
    QGroupBox* BuildAlarmFrame(QWidget* page);
    std::vector<EditorPages::Row> ProbeInfoRows(const SetPH676Pieces::ProbeInfoLabels& labels);
    std::vector<EditorPages::Row> ProbeCalibrationRows(const std::array<int, 4>& lines);
    // The channel's frames (Ch1Frames) and parts of its arrays, each kept as
    // element i and named after its array.
    EditorPages::FrameRows ChannelFrame(int i, const char* title, std::vector<EditorPages::Row> rows);
    EditorPages::Part ChannelLabel(int i, const char* text);
    EditorPages::Part ChannelInfo(int i);
    EditorPages::Part ChannelUnit(int i, const char* text);
    EditorPages::Part ChannelBox(int i);
    EditorPages::Part ChannelList(int i, std::vector<std::string> items = {});
    EditorPages::Part ChannelCheck(int i, const char* text);
    EditorPages::Part ChannelPeriod(int i, const char* format, QTime earliest, QTime latest);
    QWidget* BuildHoldPage();
    QWidget* BuildOutputsPage();
    QWidget* BuildInputsPage();
    QWidget* BuildCleaningPage();
    void WireHandlers();
    void InitWindow();

    void ShowLoadedRows(bool fromFile);
    bool CheckValuesBeforeSet();
    bool IsDOUnitFixed() const;
    void UpdateDOModeCombos();
    Set676::ProbeRanges Ranges() const;
    std::array<Set676::ParameterRange, 3> OutputRanges() const;
    double Res(pH676Code::Reading r) const;

    // Channel pages.
    void FillChannelPages();
    void ClearSetpointParamLists();
    void ShowSetpointOutputs(int channel, int setpoint);
    void FillPHProbePage();
    void FillECProbePage();
    void FillDOProbePage();
    // The pieces a probe page shows for one probe constant: its labels, its
    // value box, its list (items, enabled, chosen by the value), and the
    // optional value whose check box is on while the value is above 0.
    void ShowProbeLabels(const std::vector<int>& labels);
    void ShowProbeBox(int box, const Variant& v);
    // The constant shown when the table holds its name; whether it did.
    bool ShowBoxConstant(const std::vector<ProbeBoxConstant>& table, const std::string& name, const Variant& v);
    void ShowProbeList(int list, const Variant& v, bool enabled = true);
    void ShowOptionalProbeValue(int check, int box, const Variant& v);
    void UpdateCalTimeoutBox(int checkIndex, int valueIndex, int constant);
    void Ch1CheckBox_Click(int index);
    void Ch1Combo_Click(int index);
    void Ch1Time_Change(int index);
    void UpdateSetpointUnitLabels(int channel, int setpoint, bool clear);
    void ShowTimeInPicker(int index);
    void ProbeSelectorChanged(int index);
    void StartProbeChange(pH676Code::SettingsTransfer676::ProbeChange change);
    int SetpointOfControl(int index) const;

    // Outputs.
    void FitRelayFrame();
    void FillRelayFunctionLists();
    void FillRelays();
    void FillAnalogOutputs();
    void RefreshControlOutputLabels();
    void ShowRelayLabels();
    void OCombo_Click(int index);
    void OnOutputModeChanged(int k);
    void OnOutputParameterChanged(int k);
    void OnHoldModeChanged(int k);
    void ShowOutputUnits(int channel, int k, bool clear);
    std::vector<int> RelayCodes() const;

    // Inputs, hold, cleaning, general.
    void FillInputsPage();
    void FillCleaningPage();
    void ICombo_Click(int index);
    void CLCheckBox_Click(int index);
    void CLCombo_Click(int index);
    void CLTime_Change(int index);
    void EnableCleaningValues();
    void DisableCleaningValues();
    void GCombo_Click(int index);

    // Field checks.
    bool CheckBox(QLineEdit* box, double minimum, double maximum, bool integer, int decimals,
                  const std::string& format);
    void StoreEdited(int entry, QLineEdit* box);

    // A box shows a number in a format, or the placeholder.
    static void Show(QLineEdit* box, const std::string& text, bool enabled);
    int Row(QLineEdit* box, const ControlArray<QLineEdit>& array) const;

    // Queues emptied and remote mode ended, once.
    void Unload();
    bool unloaded_ = false;
    int pickerQuiet_ = 0;
    bool closeWanted_ = false;
    bool WriteUnderWay() const;
};
