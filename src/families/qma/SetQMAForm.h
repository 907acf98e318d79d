#pragma once
// The settings editor of a QMA analyzer: the shared settings editor with eight
// tabs in two rows (identification, general, working mode, the halogen, pH,
// temperature, ORP, GSM) built from the field catalogue, control arrays
// indexed by the command-table entry each control edits, the model set-up of
// option lists and enabling with the firmware gate, the values shown as the
// rules give them, the checks of a field when it is left, Set through the
// analyzer's settings-changed register, and the analyzer's settings report.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/SettingsEditorBase.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "families/qma/QMASettingsReport.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace QMAEditorCatalogue {
struct Field;
}

class SetQMAForm : public SettingsEditorBase {
    Q_OBJECT
public:
    explicit SetQMAForm(int deviceNo, QWidget* parent = nullptr);

    // The report for the main window's export; a report that cannot be made
    // is an error with its message.
    void FillSettingsReport() override;
    // The analyzer's settings report into SettingsLines (the dosing delta as
    // this editor's list shows it).
    QMASettingsReport::Result PutQMASettings(int deviceNo);

    // Checks every shown value and stores them only when all pass.
    bool SaveInformation() override;
    void CmdPrint() override;
    void CmdSave() override;

    void InitModelSettings();
    void SetControlsToEnable();
    void LoadFormStrings();
    // Entry row's value in its box, unless it holds an unsent edit (overEdits: even then).
    void InitFloatTextBox(int row, bool overEdits);
    void InitIntegerTextBox(int row, bool overEdits);

    // Control arrays by entry.
    std::map<int, QComboBox*> Combo;
    std::map<int, QLineEdit*> FloatTextBox, IntegerTextBox;
    std::map<int, QLabel*> SetLabel, LabelUnits;
    QLineEdit *MaskEdBoxDate = nullptr, *MaskEdBoxTime = nullptr, *ExpMaskEdBox = nullptr;
    // Frames by object name ("AlarmsFrame_0", "FrameAnalogOutput2", ...).
    std::map<std::string, QGroupBox*> Frames;
    QLabel* LanguageLabel = nullptr;
    QLabel *LabelType = nullptr, *LabelModel = nullptr, *LabelFirmware = nullptr, *LabelHardware = nullptr,
           *LabelSerialNo = nullptr;
    QLabel *DateLabel = nullptr, *TimeLabel = nullptr, *ExpDateLabel = nullptr;
    QLabel *DateCalibrLabel = nullptr, *CalibrFactorLabel = nullptr, *CalibrPointLabel = nullptr,
           *pHCalDateLabel = nullptr, *pHCalPointLabel = nullptr;
    std::array<QLabel*, 6> LabelCalibration{};
    QLabel *UsedDosesLabel = nullptr, *DosesLeftLabel = nullptr;

    // The control that edits an entry (masked boxes by their key entry).
    QWidget* ControlOf(int entry) const;
    // The fields the Tab key visits on a tab before the buttons.
    std::vector<QWidget*> PageFields(int page) const override;
    std::vector<QWidget*> PageFieldsAfterButtons(int page) const override;
    // The checks of a field the operator leaves.
    void FieldFocusOut(QWidget* field) override;

protected:
    void LoadValues(bool overEdits) override;
    FieldRule FieldOf(const QWidget* field) const override;
    void BeforeReadBack() override;

private:
    // The pages (QMAEditorPages.cpp): each tab its frames in two columns, the
    // rows of the fields that stand on the tab itself above the first.
    void BuildControls();
    EditorPages::Page TabPage(int tab);
    void BuildTab(QWidget* page, const EditorPages::Page& description);
    EditorPages::Row FieldRow(const QMAEditorCatalogue::Field& f);
    std::vector<EditorPages::Row> FieldRows(int tab, const char* frame);
    EditorPages::FrameRows FieldFrame(int tab, const char* name, int titleText);
    // An analog output's frame, its title numbered.
    EditorPages::FrameRows NumberedFrame(int tab, const char* name, const char* number);
    // A catalogue field's control (kept in its array or member) and its caption.
    QWidget* NewControl(const QMAEditorCatalogue::Field& f, QWidget* parent);
    QLabel* NewCaption(const QMAEditorCatalogue::Field& f, QWidget* parent);
    QGroupBox* Frame(const std::string& name) const;
    void ShowList(int entry, bool needEnabled, bool overEdits);
    void ShowUnits(bool fahrenheit);
    // Says why the report is not made; false when it can be.
    bool ReportRefused();

    QMA2XX::ModelGroup group_ = QMA2XX::ModelGroup::None;
    int subType_ = 0;
};
