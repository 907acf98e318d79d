#pragma once
// The settings editor of a conductivity or TDS controller: six pages
// (identification; control; analog output; date, time and cleaning; last
// calibration; relays and alarms) on the shared settings editor. Its boxes
// are indexed by the command-table entry they edit. The measuring range
// chosen sets the format, unit, scale and limits of the ten range-dependent
// boxes; the relays are checked against the alarms before anything is
// stored. The rules live in ECEditorRules and ECCode; this window shows what
// they give.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <map>
#include <string>

#include "families/common/editor/Checking.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/SettingsEditorBase.h"


class SetECForm : public SettingsEditorBase,
                  public Checking::RelayControls,
                  public EditorPages::IdentificationLabels {
    Q_OBJECT
public:
    explicit SetECForm(int deviceNo, QWidget* parent = nullptr);

    // The printable settings report; one that cannot be made throws.
    void FillSettingsReport() override;
    // The report of the device into the settings lines, with this editor's
    // list texts; false when it could not be made (nothing usable written).
    bool PutECSettings(int deviceNo);

    // RelayControls: the relay modes and the relay and alarm boxes as shown.
    Checking::RelayTexts RelayControlTexts() const override;

    // Stores the shown values once every control and the relay check passed.
    bool SaveInformation() override;
    void FieldFocusOut(QWidget* field) override;

    // The model set-up: the lists and the groups the model lacks; then every
    // control enabled by whether its setting is present.
    void InitModelSettings();
    void SetControlsToEnable();
    void LoadFormStrings();

    // The boxes' checks when the operator leaves them, and the range change.
    void ValidateFloatTextBox(int index);
    void ValidateIntegerTextBox(int index);
    void RangeChanged();
    // A click or key in the minimum alarm or the analog output's low end
    // whose partner holds no number yet: told, and sent to the partner.
    // True when the guard stopped the operator.
    bool EntryOrderGuard(int index);

    // The controls, by their names; the boxes and unit labels by entry (the
    // identification labels are the base's).
    std::map<int, QLineEdit*> FloatTextBox, IntegerTextBox;
    std::map<int, QLabel*> LabelUnits, LabelCalibration;
    QCheckBox* CheckCtrlEnabled = nullptr;
    QComboBox *RangeCombo = nullptr, *RefTempCombo = nullptr, *ComboAnalogOutput = nullptr;
    std::array<QComboBox*, 2> ComboRelay{};
    std::array<QRadioButton*, 2> InputSelectionOption{}, TempCompensationOption{};
    QLineEdit *MaskEdBoxAlarm = nullptr, *MaskEdBoxDate = nullptr, *MaskEdBoxTime = nullptr,
              *CleaningDateMaskEdBox = nullptr, *CleaningTimeMaskEdBox = nullptr;
    QLabel* LabelAnalogOutputCapability = nullptr;
    // Frames and labels the model set-up disables.
    QGroupBox *RangeFrame = nullptr, *TempCoefFrame = nullptr, *InputSelectionFrame = nullptr,
              *TempConpensFrame = nullptr, *FrameTDSFactor = nullptr, *MaxONRelayFrame = nullptr,
              *PropControlFrame = nullptr, *FrameAnalogOutput = nullptr, *FrameMeasureRange = nullptr,
              *FrameDateTime = nullptr, *InitCleaningFrame = nullptr, *CleaningTimerFrame = nullptr,
              *CleaningONFrame = nullptr, *MaxAlarmFrame = nullptr, *MinAlarmFrame = nullptr;
    std::array<QGroupBox*, 2> RelayFrame{};
    std::array<QLabel*, 2> RSetPointLabel{}, RHysteresysLabel{}, RDeviationLabel{}, RResetTimeLabel{},
        RRateTimeLabel{};
    QLabel *RefTempLabel = nullptr, *AlarmMaskLabel = nullptr, *MinAnalogLabel = nullptr, *MaxAnalogLabel = nullptr,
           *DateLabel = nullptr, *TimeLabel = nullptr, *InitCleaningDateLabel = nullptr,
           *InitCleaningTimeLabel = nullptr;

    // The entries of the ten boxes whose format, unit and limits follow the range.
    static constexpr std::array<int, 10> RangeBoxes{56, 57, 58, 62, 63, 64, 67, 68, 73, 74};

protected:
    void LoadValues(bool overEdits) override;
    FieldRule FieldOf(const QWidget* field) const override;
    std::vector<QWidget*> PageFields(int page) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Set sends the changes and reads nothing back: Request reads all again.
    bool ReadBackAfterSet() const override { return false; }

private:
    // The entries a relay's frame shows, by what they hold.
    struct RelayEntries {
        int mode, setpoint, hysteresis, deviation, resetTime, rateTime;
    };
    static constexpr RelayEntries Relays[2] = {{55, 56, 57, 58, 59, 60}, {61, 62, 63, 64, 65, 66}};
    // The six pages, each built into its widget, then tabbed with the commands.
    void BuildPages();
    void BuildIdentificationPage(QWidget* page);
    void BuildControlPage(QWidget* page);
    void BuildAnalogOutputPage(QWidget* page);
    void BuildDateTimePage(QWidget* page);
    void BuildCalibrationPage(QWidget* page);
    void BuildRelaysPage(QWidget* page);
    // A box of the float or of the integer array, named and tagged by its entry.
    EditorPages::Part FloatBox(int entry, int maxLength);
    EditorPages::Part IntegerBox(int entry, int maxLength);
    // The checked fields watched, and the controls that follow each setting's
    // presence noted.
    void WatchAndTrackPresence();
    // Fills the box from its entry (a range box in the range's format and
    // unit); a box whose entry holds no valid value keeps what it shows.
    void InitFloatTextBox(int index, bool overEdits);
    void InitIntegerTextBox(int index, bool overEdits);
    void LoadCalibration();
    // The eight relay-check flags from the relay controls' enabled states.
    void RecordRelayControls();
    // The range whose format and unit the boxes show: the one chosen and not
    // yet sent, else the device's.
    void ApplyRange();
    void ShowRangeUnits();
    std::string RangeFormat() const;
    // What the control of a save step shows.
    std::map<int, QWidget*> SaveControls() const;
    bool IsFloatBox(const QWidget* w) const;
    bool IsIntegerBox(const QWidget* w) const;

    // The controls whose Enabled state follows the presence of an entry, in
    // the order the enabling pass sets them.
    std::vector<std::pair<int, std::vector<QWidget*>>> presence_;
    // The state of CheckCtrlEnabled when the operator entered it (-1: never).
    int checkAtFocus_ = -1;
};
