#pragma once
// The settings editor of the basic controllers (the basic pH and ORP families):
// the shared settings editor with five pages (identification; relays, alarms
// and timing; analog output; date and time; the family's last calibration),
// built from the field table of families/basic/BasicFields.h. The model
// variant tags the fields and disables those it lacks; the partner rules of the
// alarm and analog output fields and the relay check before Set stores anything
// are the same in every basic family. A family gives its variant table, how it
// checks and shows each style of field, the span of its analog output, its
// calibration page and its settings report.
#include <array>
#include <string>
#include <vector>

#include "families/basic/BasicFields.h"
#include "families/basic/BasicSettingsReport.h"
#include "families/common/editor/Checking.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/SettingsEditorBase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The controls of the editor, named as their object names; the field table
// makes and fills them.
struct BasicControls : EditorPages::IdentificationLabels {
    // Page 0: identification (its value labels are the base's).
    QGroupBox* InstrIdentifyFrame = nullptr;
    // The fields.
    QCheckBox* CheckCtrlEnabled = nullptr;
    std::array<QComboBox*, 2> ComboRelay{};
    std::array<QLineEdit*, 2> TextSetPoint{}, TextHysteresis{}, TextDeviation{}, TextResetTime{}, TextRateTime{};
    QLineEdit *TextMaxAlarm = nullptr, *TextMinAlarm = nullptr, *TextPropControl = nullptr,
              *TextRelayOnTime = nullptr, *MaskEdBoxAlarm = nullptr;
    QComboBox* ComboAnalogOutput = nullptr;
    QLineEdit *TextMinOutputValue = nullptr, *TextMaxOutputValue = nullptr;
    QLineEdit *MaskEdBoxDate = nullptr, *MaskEdBoxTime = nullptr;
    // Frames, the spin buttons of the relay ON time and the notice of a model
    // without analog output.
    QGroupBox *FrameRelay1 = nullptr, *FrameRelay2 = nullptr, *AlarmFrame = nullptr, *FrameAnalogOutput = nullptr,
              *FrameMeasureRange = nullptr, *FrameDateTime = nullptr;
    QToolButton *SpinDown = nullptr, *SpinUp = nullptr;
    QLabel* LabelAnalogOutputCapability = nullptr;
};

class BasicSettingsEditor : public SettingsEditorBase, public Checking::RelayControls, public BasicControls {
    Q_OBJECT
public:
    // Set stores the fields of every page, in the order of their checks.
    bool SaveInformation() override { return StoreFields(SaveFields()); }
    // What a family gives the editor.
    struct Family {
        const char* name;                    // the Name of the family's descriptor
        const Basic::FamilyTable* variants;  // the family's variant table
        Basic::FieldStyles styles;           // how each style of field is checked and shown
        double outputSpan = 1;               // least gap between the analog output's low and high values
        bool minOutputWaitsForMax = true;    // a click or key in the minimum output asks for the maximum first
        bool rangeFrameNeedsEnds = false;    // the measure range frame only with a low or high value (else with
                                             // any analog output setting)
    };

    // RelayControls: the relay fields as the dialog shows them.
    Checking::RelayTexts RelayControlTexts() const override;

    // The model set-up: tags, enabled fields and the lists.
    void InitModelSettings();
    // A click or key in a minimum field whose maximum is not a number.
    void MinFieldTouched(QWidget* minField);
    void SpinRelayOnTime(bool up);

    // The option texts of the relay-mode and analog output lists, for the report.
    Basic::ListOptions ListTexts() const;
    // The settings the device's open live view publishes; null when it has none.
    static const Basic::SettingItems* LiveItems(int deviceNo);

    // The field's control (null before it is built).
    QWidget* Control(Basic::Field field) const { return controls_[static_cast<size_t>(field)]; }
    const Basic::EditorSetup& Setup() const { return setup_; }

protected:
    // The derived family's constructor calls Open() once it is constructed.
    BasicSettingsEditor(int deviceNo, const Family& family, QWidget* parent = nullptr);
    // Builds the pages, runs the model set-up, sets the captions, and ends the opening.
    void Open();

    // The family's page 4 (last calibration), its captions noted in captions_,
    // and its loading.
    virtual void BuildCalibrationPage(QWidget* page) = 0;
    virtual void LoadCalibration() = 0;

    void LoadValues(bool overEdits) override;
    FieldRule FieldOf(const QWidget* field) const override;
    std::vector<SaveField> SaveFields() const;
    std::vector<QWidget*> PageFields(int page) const override;
    bool CheckBeforeStore() override;
    int PartnerRefusal(const QLineEdit* field, int& page) const override;
    bool CheckWaits(const QLineEdit* field) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages();
    EditorPages::Row RowOfField(const Basic::FieldRow& row, std::vector<QWidget*>& watched);
    void LoadFormStrings();
    const Basic::FieldRow* RowOfControl(const QWidget* w) const;
    bool WaitsForMax(const QWidget* w) const;

    const Family& family_;
    Basic::EditorSetup setup_;
    // Made as the table builds them: each field's control, label and unit label.
    std::array<QWidget*, Basic::FieldCount> controls_{};
    std::array<QLabel*, Basic::FieldCount> labels_{}, units_{};
};
