#pragma once
// The KV 880 settings editor: twelve pages holding a control for every setup
// item 46..161 any model variant can have, fitted to the edited instrument by
// the Tags of its controls and the items' Requested flags, by the measure
// mode and by the firmware. The operator's edits go into the work table and
// are checked field by field (range, cross-field and relay rules); Set checks
// every changed row, then sends the password and one SET per changed item
// and reads everything back. A change of the measure mode is sent alone. The
// temperature-compensation page keeps the couple table (CurveTable880). The
// editor is an EntryTableEditor built from SetKV880Rules' tables; the rules
// live there, in RelayChecks, CurveTable880 and SettingsReport880, and this
// window only adds the family's steps to the shared ones.
#include <string>

#include "families/common/editor/EntryTableEditor.h"
#include "families/k880/CurveTable880.h"
#include "families/k880/KV880DisplayView.h"
#include "families/k880/SetKV880Rules.h"
#include "families/k880/SettingsReport880.h"

class QPushButton;
class QTableWidget;

class SetKV880Form : public EntryTableEditor, public KV880SettingsView {
    Q_OBJECT
public:
    explicit SetKV880Form(int deviceNo, QWidget* parent = nullptr);

    // SettingsWindow
    void FillSettingsReport() override;
    bool SettingsLoaded(int measureMode) override;
    // KV880SettingsView
    void InitInstrument(int measureMode) override;
    void Config() override;
    void InitSMSControls(bool visible) override;

    // The settings report of the device into SettingsLines; throws when a line
    // cannot be composed.
    void PutECSettings(int deviceNo);

    // Layout, in the order the opening runs them.
    void InitControlTags();
    void InitMaskFormats();
    void InitRangeTexts();
    void InitModelSettings();
    void InitGridTables();
    // The unit caption of an item that follows its decimal-point indicator.
    void KV880_SetMeasUnitByAditionalInfo(int item);

    // The compensation table's commands and its display.
    void CmdUpdate_Click();
    void DeleteCmd_Click();
    void EmptyCmd_Click();
    void MoveCmd_Click(int index);
    void FillCurveGrid();
    void DisplayRow();
    void UpdateCurveControls();

    QLabel *CalStatusValLabel = nullptr, *CalDateValLabel = nullptr, *CalTimeValLabel = nullptr,
           *CalTypeValueLabel = nullptr, *CalCelFactorValLabel = nullptr;
    QTableWidget *TempTableGrid = nullptr, *CurveTableGrid = nullptr;
    QPushButton *CmdUpdate = nullptr, *DeleteCmd = nullptr, *EmptyCmd = nullptr, *DefaultCmd = nullptr;
    std::array<QPushButton*, 4> MoveCmd{};

protected:
    void LoadValues(bool overEdits) override;
    // EntryTableEditor: the family's steps.
    std::string NumberFormat(int entry) const override;
    bool AcceptedWithoutDeviceWindow(int entry, std::string& value) const override;
    void ComboClicked(int entry) override;
    void ListShown(int entry, double value) override;
    void BeforeShowing(int entry) override;
    QWidget* BuildBlock(const char* name, QWidget* parent) override;

private:
    void ShowCalibration();
    QWidget* BuildTempTable(QWidget* parent);
    QWidget* BuildCurveTable(QWidget* parent);
};

// The number formats of the editor's items: they outlive each opening (a
// measure mode the instrument has not told keeps the formats of the last one).
SetKV880Rules::ItemFormats880& ItemFormats880();
