#pragma once
// The KV 671 settings editor: twelve pages holding a control for every setup
// entry 46..149 any model variant can have, fitted to the edited instrument by
// the Tags of its controls and the entries' Requested flags. The operator's
// edits go into the work table (SettingsWorkTable671) and are checked field by
// field (range, cross-field and relay rules); Set checks every changed row,
// then sends the password and one SET per changed entry and reads everything
// back. A change of the measure mode is sent alone; the other edits stay
// marked for the next Set. The rules live in SetPH671Rules, Set671 and
// SettingsReport671; this window only draws what they say.
#include <QGroupBox>

#include <array>
#include <set>
#include <string>

#include "families/common/EntryControls.h"
#include "families/common/SettingsEditorBase.h"
#include "families/k671/K671SettingsView.h"
#include "families/k671/Set671.h"
#include "families/k671/SetPH671Rules.h"
#include "families/k671/SettingsReport671.h"
#include "families/k671/SettingsWorkTable671.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

class SetPH671Form : public SettingsEditorBase, public K671SettingsView, private Set671::ReportSource671 {
    Q_OBJECT
public:
    explicit SetPH671Form(int deviceNo, QWidget* parent = nullptr);

    // SettingsWindow
    void FillSettingsReport() override;
    bool SettingsLoaded(int measureMode) override;
    void FirstReadComplete() override;
    // K671SettingsView
    void InitInstrument(int measureMode) override;
    void Config() override;

    // The settings report of the device into SettingsLines; throws when a line
    // cannot be composed.
    void PutPHSettings(int deviceNo);
    // Copies the changed controls into the command table: true done, false
    // refused (the message shown, nothing stored).
    bool SaveInformation() override;
    // Copies one command-table entry into the work table and its control.
    void updateParam(int entry);

    // Layout.
    void InitSMSControls(int deviceNo, bool shown);
    void InitControlTags();
    void InitNumberFormats();
    void InitModelSettings();
    void LoadFormStrings();
    void LoadEntryCaptions();
    void AdjustTabIndex() override;
    // The input-dependent controls by input type (transmitter: digital).
    void EnableInputSettingsControls(bool digitalInput);
    int getComboValue(int entry) const;
    void setComboValue(int entry, int value);
    int RelayActionCode(int entry) const;

    // The operator's steps in a field (the index is the entry).
    void Text_GotFocus(int entry);
    void Text_LostFocus(int entry);
    void Mask_GotFocus(int entry);
    void Mask_LostFocus(int entry);
    void Combo_GotFocus(int entry);
    void Combo_Click(int entry);
    void Combo_LostFocus(int entry);
    void Check_Click(int entry);
    void AlarmCheck_Click(SetPH671Rules::Array column, int row);

    void CmdSet() override;
    void CmdRequest() override;

    Set671::SettingsWorkTable671 WorkTable;
    SetPH671Rules::NumberFormats671 NumberFormats{};
    std::string ModelVariant, FirmwareText;
    bool IsActive = false;
    bool CheckClickedByUser = false;
    double ParsedValue = 0;

    // Control arrays indexed by entry.
    ControlArray<QComboBox> Combo;
    ControlArray<QLineEdit> Text, Mask;
    ControlArray<QCheckBox> Check, AlarmRelayCheck, Cur22Check, Cur3_6Check, HoldCheck, CleanCheck, SMSCheck;
    ControlArray<QLabel> CtrlLabel, UnitLabel, StaticUnitLabel;
    ControlArray<QGroupBox> Frames;
    ControlArray<QCheckBox>& AlarmColumn(SetPH671Rules::Array column);
    const ControlArray<QCheckBox>& AlarmColumn(SetPH671Rules::Array column) const;

    QLabel *LabelType = nullptr, *LabelModel = nullptr, *LabelFirmware = nullptr, *LabelFactoryID = nullptr,
           *LabelInstrID = nullptr, *LabelSerialNoID = nullptr, *LabelCalibDateTime = nullptr,
           *LabelCalibOffset = nullptr, *OffsetUnitLabel = nullptr, *Slope1UnitLabel = nullptr,
           *Slope2UnitLabel = nullptr, *SMSLabel = nullptr;
    std::array<QLabel*, 3> LabelCalibBuffer{};
    std::array<QLabel*, 2> LabelCalibSlope{};

protected:
    void LoadValues(bool overEdits) override;
    FieldRule FieldOf(const QWidget*) const override { return {}; }
    std::vector<SaveField> SaveFields() const override { return {}; }
    std::vector<QWidget*> PageFields(int page) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // ReportSource671
    int16_t ControlKind(int entry) const override;
    std::string NumberFormat(int entry) const override;
    std::optional<std::string> OptionText(int entry, int value) const override;
    std::optional<std::string> UnitCaption(int entry) const override;
    std::string CalibrationUnit(int entry) const override;

    void BuildControls();
    QWidget* BuildPage(int page);
    void AddEntryRow(QFormLayout* form, QWidget* parent, int entry);
    QGroupBox* EntryFrame(QWidget* parent, int frameEntry, std::initializer_list<int> entries);
    QGroupBox* NamedFrame(QWidget* parent, const char* name, std::initializer_list<int> entries);
    QWidget* Element(SetPH671Rules::Array array, int entry) const;
    std::vector<QWidget*> ElementsOf(int entry) const;
    void FillList(QComboBox* box, const std::vector<SetPH671Rules::ListItem>& items);
    void FillFromSetupCodes(int entry);
    void ShowEntry(int entry);
    void ShowCalibration();
    // The device window's check of a value without storing it; the entry's
    // limits when the device window is closed.
    bool ValueAccepted(int entry, std::string value) const;
    void EditGotFocus(QLineEdit* field, int entry);
    void RefuseValue(QLineEdit* field);
    void SetRelayFlag(int entry);
    void RelayFunctionRules(int entry);
    void RestoreRelayFunctions(bool focusRelay1);
    bool ConsistencyRefuses(int entry, double newValue);
    void RecordComboValue(int entry);
    void SetFieldEnabled(int entry, bool enabled);
    double Measured46() const;

    std::variant<std::monostate, std::string, int> OldValue;
    std::array<Set671::RelayRole, 4> relayRoles_{};
    // The field the operator is in: the read-back leaves it alone.
    int editing_ = 0;
    // Rows whose edit was sent (or given up by Request): the read-back shows
    // the instrument's value over them. Other changed rows keep their edit.
    std::set<int> sent_;
    std::set<const QWidget*> masks_;
    int quiet_ = 0;  // lists being filled: their clicks do nothing
};
