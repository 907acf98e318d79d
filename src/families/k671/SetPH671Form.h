#pragma once
// The KV 671 settings editor: twelve pages holding a control for every setup
// entry 46..149 any model variant can have, fitted to the edited instrument by
// the Tags of its controls and the entries' Requested flags. The operator's
// edits go into the work table and are checked field by field (range,
// cross-field and relay rules); Set checks every changed row, then sends the
// password and one SET per changed entry and reads everything back. A change
// of the measure mode is sent alone; the other edits stay marked for the next
// Set. The editor is an EntryTableEditor built from SetPH671Rules' tables; the
// rules live in SetPH671Rules, Set671 and SettingsReport671, and this window
// only adds the family's steps to the shared ones.
#include <array>
#include <string>

#include "families/common/editor/EntryTableEditor.h"
#include "families/k671/K671SettingsView.h"
#include "families/k671/Set671.h"
#include "families/k671/SetPH671Rules.h"
#include "families/k671/SettingsReport671.h"

class SetPH671Form : public EntryTableEditor, public K671SettingsView, private Set671::ReportSource671 {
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

    // Layout.
    void InitSMSControls(int deviceNo, bool shown);
    void InitControlTags();
    void InitNumberFormats();
    void InitModelSettings();
    void LoadFormStrings();
    // The input-dependent controls by input type (transmitter: digital).
    void EnableInputSettingsControls(bool digitalInput);

    SetPH671Rules::NumberFormats671 NumberFormats{};

    QLabel *LabelCalibDateTime = nullptr,
           *LabelCalibOffset = nullptr, *OffsetUnitLabel = nullptr, *Slope1UnitLabel = nullptr,
           *Slope2UnitLabel = nullptr;
    std::array<QLabel*, 3> LabelCalibBuffer{};
    std::array<QLabel*, 2> LabelCalibSlope{};

protected:
    void LoadValues(bool overEdits) override;
    // EntryTableEditor: the family's steps.
    std::string NumberFormat(int entry) const override;
    bool AcceptedWithoutDeviceWindow(int entry, std::string& value) const override;
    void CheckClicked(int entry, QCheckBox* box) override;
    void ComboClicked(int entry) override;
    void ListShown(int entry, double value) override;
    void BeforeShowing(int entry) override;
    bool RelayRulesApply() const override;

private:
    // ReportSource671
    int16_t ControlKind(int entry) const override;
    std::optional<std::string> OptionText(int entry, int value) const override;
    std::optional<std::string> UnitCaption(int entry) const override;
    std::string CalibrationUnit(int entry) const override;

    void FillFromSetupCodes(int entry);
    void ShowCalibration();
};
