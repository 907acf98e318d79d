// The KV 676 settings editor's outputs page: the relays and the analog outputs.
#include "families/k676/SetPH676Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/LifeState.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/common/editor/EditorControls.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/k676/Answers676.h"
#include "families/k676/PH676Family.h"
#include "families/k676/SettingsReport676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/SetPH676Pieces.h"
#include "families/k676/pH676Code.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using namespace Set676;
using namespace SetPH676Pieces;
using pH676Code::Reading;

// Lays out the relay and analog output controls, fills them from the device's edited entries and
// stores the operator's selections back in those entries. A selection goes through OCombo_Click,
// which sorts it by list number into the view selector, a relay or one of four analog outputs, and
// passes mode, parameter and hold changes on to their own methods. Relay functions and output
// parameters also feed texts on the channel, cleaning and hold pages, so a change here redraws
// those labels. When filling, the item lists have to be in place before a stored value is
// selected, and blanking is done with signals blocked where a handler would otherwise store the
// blank.
QWidget* SetPH676Form::BuildOutputsPage() {
    using EditorPages::KeptBox;
    using EditorPages::KeptLabel;
    using EditorPages::KeptList;
    using EditorPages::Row;
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // Builds the frame on the page and keeps it as element i of OFrames, where OCombo_Click and
    // FitRelayFrame later find it.
    const auto frame = [this, page](int i, const QString& title, std::vector<Row> rows) {
        return EditorPages::Build(page, EditorPages::KeptFrame(OFrames, i, "OFrames", title, std::move(rows)));
    };
    // Each relay's caption, its caption label and its list of functions.
    struct RelayLine {
        const char* caption;
        int label, functions;
    };
    // Labels count from 0 but lists from 1, because OCombo 0 is the selector that switches between
    // the output pairs. Relay 4, for example, has label 3 and list 4.
    const RelayLine relays[] = {{"Relay 1 [NO / NC]", 0, 1},
                                {"Relay 2 [NO / NC]", 1, 2},
                                {"Relay 3 [NO]", 2, 3},
                                {"Relay 4 [NO]", 3, 4},
                                {"Relay 5 [NO]", 4, 5}};
    std::vector<Row> relayRows;
    for (const RelayLine& r : relays)
        relayRows.push_back({KeptLabel(OLabels, r.label, "OLabels", r.caption), KeptList(OCombo, r.functions, "OCombo")});
    // The relay frame spans both grid rows, beside the selector in row 0 and the analog frames in
    // row 1.
    grid->addWidget(frame(0, "Relays", std::move(relayRows)), 0, 0, 2, 1);
    grid->addWidget(List(OCombo, 0, page, "OCombo", {"Analog Output 1 & 2", "Analog Output 3 & 4"}), 0, 1, 1, 2);
    // Four frames are built whatever the controller has; the device's capabilities are applied
    // later, when the lists are filled.
    for (int k = 1; k <= 4; ++k) {
        const AnalogOutputControls c = AnalogOutput(k);
        // The position in this array is the line number j, which also picks the label from the
        // output's captions. Position 4 is the caption that OCombo_Click rewrites when the range
        // changes, so reordering the lines means adjusting that index too.
        const char* captions[] = {"Mode", "Data Channel", "Parameter", "Output Range", "Value for 0mA",
                                  "Value for 20mA", "ValueIn-HOLD", "Fixed Value", "Out22ma-OnALARM"};
        // The caption of line j, its label kept as the output's j-th.
        const auto caption = [&](size_t j) { return KeptLabel(OLabels, c.captions[j], "OLabels", captions[j]); };
        // A value line is a caption, a box that starts as the placeholder and a unit label that
        // starts as "--", the same state OnOutputModeChanged restores when the output is disabled.
        const auto value = [&](size_t j, int box, int unit) {
            return Row{caption(j), KeptBox(OValues, box, "OValues", Blank),
                       KeptLabel(OParamUnitLabel, unit, "OParamUnitLabel", "--")};
        };
        QGroupBox* f = frame(c.frame, QString("Analog %1 Output").arg(k),
                             {{caption(0), KeptList(OCombo, c.mode, "OCombo", {"Disabled", "Track Channel"})},
                              {caption(1), KeptList(OCombo, c.channel, "OCombo", {"Channel 1", "Channel 2"})},
                              {caption(2), KeptList(OCombo, c.param, "OCombo")},
                              {caption(3), KeptList(OCombo, c.range, "OCombo", {"0-20mA", "4-20mA"})},
                              value(4, c.zero, c.zeroUnit),
                              value(5, c.full, c.fullUnit),
                              {caption(6), KeptList(OCombo, c.hold, "OCombo", {"LastFroz", "Fixed Value"})},
                              value(7, c.fixed, c.fixedUnit),
                              {caption(8), EditorPages::KeptCheck(OCheckBox, c.onAlarm, "OCheckBox", "")}});
        // Outputs 1 and 3 share column 1, outputs 2 and 4 column 2, in the same row. The frames
        // overlap, so OCombo_Click shows one pair and hides the other.
        grid->addWidget(f, 1, 1 + (k - 1) % 2);
    }
    return page;
}

// ============================================================ outputs

void SetPH676Form::FitRelayFrame() {
    // Acts on a relay count of exactly 3; with another count the frame keeps its five lines.
    // Relays 4 and 5 are labels 3 and 4 but lists 4 and 5, hence the two different loops.
    if (deviceCapabilities[pH676Code::Capability::Relays] != 3) return;
    for (int i : {3, 4}) OLabels[i]->setVisible(false);
    for (int i : {4, 5}) OCombo[i]->setVisible(false);
    OFrames[0]->setFixedHeight(Platform::TwipsToPixels(2050));
}

// Each item carries its function code as item data, which FillRelays searches and RelayCodes
// reads, so the order of the items does not matter to them. Signals are blocked because
// OCombo_Click would store -1 in the relay's entry on clearing. The lists stay disabled until
// FillRelays selects the stored codes.
void SetPH676Form::FillRelayFunctionLists() {
    const auto items = RelayFunctionItems(deviceCapabilities[pH676Code::Capability::Channels]);
    for (int i = 1; i <= 5; ++i) {
        QSignalBlocker quiet(OCombo[i]);
        OCombo[i]->clear();
        for (const auto& [text, code] : items) EntryControls::AddItem(OCombo[i], text, code);
        OCombo[i]->setCurrentIndex(-1);
        OCombo[i]->setEnabled(false);
    }
    // Starts with outputs 1 and 2 in view. Switching to the second pair is possible just when the
    // controller has more than two analog outputs.
    OCombo[0]->setCurrentIndex(0);
    OCombo[0]->setEnabled(deviceCapabilities[pH676Code::Capability::AnalogOutputs] > 2);
}

// Gives the selected function codes of the relays the controller has, at most five, with relay i
// at position i - 1. A list without a selection gives -1, so the positions of the later relays do
// not shift.
std::vector<int> SetPH676Form::RelayCodes() const {
    std::vector<int> codes;
    const int n = std::min<int>(deviceCapabilities[pH676Code::Capability::Relays], 5);
    for (int i = 1; i <= n; ++i) {
        QComboBox* c = OCombo.at(i);
        codes.push_back(c->currentIndex() < 0 ? -1 : c->currentData().toInt());
    }
    return codes;
}

// Relay i is kept in entry 134 + i, so relay 1 is entry 135 and relay 5 entry 139. The entry holds
// a function code and not a list index, hence the search by item data; findData gives -1 for a
// code the list lacks, which leaves the list blank.
void SetPH676Form::FillRelays() {
    for (int i = 1; i <= 5; ++i) {
        OCombo[i]->setEnabled(true);
        const int code = AsInt(Edited(DeviceNo, 134 + i));
        OCombo[i]->setCurrentIndex(OCombo[i]->findData(code));
    }
    HLabels[4]->setText(Q(RelayAssignmentLabel(RelayCodes(), 7)));
}

void SetPH676Form::RefreshControlOutputLabels() {
    const int channels = deviceCapabilities[pH676Code::Capability::Channels];
    for (int c = 1; c <= channels; ++c) {
        ShowSetpointOutputs(c, 1);
        ShowSetpointOutputs(c, 2);
    }
}

// Rebuilds the setpoint's output text from what the lists show now, not from the stored entries,
// so it has to run after the lists have changed. Outputs beyond the controller's count, or beyond
// four, are left out.
void SetPH676Form::ShowSetpointOutputs(int channel, int setpoint) {
    std::vector<OutputSelection> outputs;
    const int n = std::min<int>(deviceCapabilities[pH676Code::Capability::AnalogOutputs], 4);
    for (int k = 1; k <= n; ++k) {
        const AnalogOutputControls o = AnalogOutput(k);
        outputs.push_back(
            {OCombo[o.mode]->currentIndex(), OCombo[o.channel]->currentIndex(), OCombo[o.param]->currentIndex()});
    }
    // The labels written below belong to channel 1's page, so another channel number ends here.
    if (channel != 1) return;
    const auto [text, tip] = ControlOutputLabel(RelayCodes(), outputs, channel, setpoint);
    QLabel* l = Ch1Labels[Controls(setpoint).output];
    l->setText(Q(text));
    l->setToolTip(Q(tip));
}

// Codes 5 and 6 name the relays shown as rinse and wash relay on the cleaning page, code 7 the one
// shown as hold output on the hold page.
void SetPH676Form::ShowRelayLabels() {
    const auto codes = RelayCodes();
    CLLabels[36]->setText(Q(RelayAssignmentLabel(codes, 5)));
    CLLabels[37]->setText(Q(RelayAssignmentLabel(codes, 6)));
    HLabels[4]->setText(Q(RelayAssignmentLabel(codes, 7)));
}

// Clears the parameter lists and corrects the ranges of four outputs, but fills the lists and
// selects settings just for a controller with one channel. The parameter items must be there
// before the mode is selected, because OnOutputModeChanged selects the stored parameter in them.
void SetPH676Form::FillAnalogOutputs() {
    for (int k = 1; k <= 4; ++k) SetItems(OCombo[AnalogOutput(k).param], {});
    for (int k = 1; k <= 4; ++k) CorrectOutputRange(DeviceNo, k);
    if (deviceCapabilities[pH676Code::Capability::Channels] != 1) return;
    const int count = AsInt(Controller(DeviceNo, pH676Code::Entry::F02), 0);
    // The item's index is the value stored as the output's parameter: 0 and 1 the setpoints, 2 the
    // main value, 3 the temperature, 4 the auxiliary value. A count of 2 in F02 therefore gives
    // four items, the last with index 3.
    std::vector<std::string> items{"Setpoint 1", "Setpoint 2", mainParamName};
    if (count > 1) items.push_back(tempParamName);
    if (count > 2) items.push_back(aux1ParamName);
    for (int k = 1; k <= 4; ++k) SetItems(OCombo[AnalogOutput(k).param], items);
    const int outputs = std::min<int>(deviceCapabilities[pH676Code::Capability::AnalogOutputs], 4);
    for (int k = 1; k <= outputs; ++k) {
        BuildOutputValueSets(DeviceNo, k);
        QComboBox* mode = OCombo[AnalogOutput(k).mode];
        mode->setEnabled(true);
        {
            QSignalBlocker quiet(mode);  // clearing keeps the mode row's value
            // Qt reports an index change only when the index differs, so the list is blanked first
            // to make the selection below count as a change even for the same mode.
            mode->setCurrentIndex(-1);
        }
        OCombo[AnalogOutput(k).channel]->setCurrentIndex(-1);
        mode->setCurrentIndex(AsInt(Edited(DeviceNo, OutputEntry(k, 0))));
        OCheckBox[AnalogOutput(k).onAlarm]->setChecked(AsInt(Edited(DeviceNo, OutputEntry(k, 8)), 0) != 0);
        OCombo[AnalogOutput(k).hold]->setCurrentIndex(AsInt(Edited(DeviceNo, OutputEntry(k, 7))));
    }
}

// From index 6 on, each analog output has five lists in a row. Index 13, for example, gives k = 12
// / 5 = 2 and role = 12 % 5 = 2, the parameter of output 2.
void SetPH676Form::OCombo_Click(int index) {
    const int sel = OCombo[index]->currentIndex();
    if (index == 0) {
        if (sel == 0 || sel == 1) {
            OFrames[1]->setVisible(sel == 0), OFrames[2]->setVisible(sel == 0);
            OFrames[3]->setVisible(sel == 1), OFrames[4]->setVisible(sel == 1);
        }
        return;
    }
    if (index <= 5) {
        // A blank relay list is stored as -1, the same value RelayCodes gives for it.
        Edited(DeviceNo, 134 + index) = sel < 0 ? Variant(-1) : Variant(OCombo[index]->currentData().toInt());
        RefreshControlOutputLabels();
        ShowRelayLabels();
        return;
    }
    const int k = (index - 1) / 5, role = (index - 1) % 5;  // 0 mode, 1 channel, 2 parameter, 3 range, 4 hold
    switch (role) {
    case 0:
        // The mode is stored without a check for a blank list, which is why FillAnalogOutputs
        // blocks signals while it clears this list.
        Edited(DeviceNo, OutputEntry(k, 0)) = Variant(sel);
        OnOutputModeChanged(k);
        break;
    case 2: OnOutputParameterChanged(k); break;
    case 3:
        if (sel == 0 || sel == 1) {
            OLabels[AnalogOutput(k).captions[4]]->setText(sel == 0 ? "Value for 0mA" : "Value for 4mA");
            Edited(DeviceNo, OutputEntry(k, 3)) = Variant(sel);
        }
        break;
    case 4:
        if (sel >= 0) Edited(DeviceNo, OutputEntry(k, 7)) = Variant(sel);
        OnHoldModeChanged(k);
        break;
    default: break;
    }
}

// Mode 1 enables the output's controls and brings back its stored settings, mode 0 blanks and
// disables them. A blank mode list changes nothing.
void SetPH676Form::OnOutputModeChanged(int k) {
    const AnalogOutputControls o = AnalogOutput(k);
    const int sel = OCombo[o.mode]->currentIndex();
    QComboBox* channel = OCombo[o.channel];
    if (sel == 1) {
        if (deviceCapabilities[pH676Code::Capability::Channels] == 1) {
            channel->setEnabled(false);
            // Selected ahead of the parameter, because OnOutputParameterChanged takes the channel
            // for the unit labels from this list.
            channel->setCurrentIndex(0);
        } else {
            channel->setEnabled(true);
        }
        // Each list and the setting of the output it shows.
        for (const auto& [list, setting] : {std::pair{o.param, 2}, {o.range, 3}, {o.hold, 7}}) {
            QComboBox* c = OCombo[list];
            c->setEnabled(true);
            EditorControls::Reselect(c, AsInt(Edited(DeviceNo, OutputEntry(k, setting))));
        }
        OValues[o.zero]->setEnabled(true);
        OValues[o.full]->setEnabled(true);
        OCheckBox[o.onAlarm]->setEnabled(true);
    } else if (sel == 0) {
        for (int list : {o.channel, o.param, o.range, o.hold}) {
            OCombo[list]->setEnabled(false);
            // With signals blocked the stored parameter, range and hold mode survive the blanking,
            // and tracking the channel again selects them anew.
            QSignalBlocker quiet(OCombo[list]);
            OCombo[list]->setCurrentIndex(-1);
        }
        // The blocked parameter list reports no change, so the setpoint labels have to be
        // refreshed directly.
        RefreshControlOutputLabels();
        for (int i : {o.zero, o.full, o.fixed}) Show(OValues[i], Blank, false);
        OCheckBox[o.onAlarm]->setEnabled(false);
        ShowOutputUnits(0, k, true);
    }
}

// Each parameter has its own named minimum, maximum and hold value for the output, so switching
// the parameter shows that parameter's numbers in its own format instead of carrying the old ones
// over. A value that is no number is shown as 0.
void SetPH676Form::OnOutputParameterChanged(int k) {
    const AnalogOutputControls o = AnalogOutput(k);
    const int p = OCombo[o.param]->currentIndex();
    if (p >= 0 && p <= 4) {
        Edited(DeviceNo, OutputEntry(k, 2)) = Variant(p);
        const auto limits = OutputLimitsOf(DeviceNo, p, OutputRanges());
        const std::string prefix = OutputPrefix(p);
        auto named = [&](int setting, const char* suffix) {
            const Variant& v = pH676Code::NamedValue(DeviceNo, OutputEntry(k, setting), prefix + suffix);
            return Q(Formatted(v.ToDouble(0), limits->format));
        };
        OValues[o.zero]->setText(named(4, "Min"));
        OValues[o.full]->setText(named(5, "Max"));
        // In the other hold mode the fixed value box stays blank, as OnHoldModeChanged left it.
        if (OCombo[o.hold]->currentIndex() == 1) OValues[o.fixed]->setText(named(6, "HoldVal"));
    }
    RefreshControlOutputLabels();
    ShowOutputUnits(OCombo[o.channel]->currentIndex() + 1, k, false);
}

// Index 0 freezes the last value and needs no number, so the box is blanked; index 1 shows the
// hold value named after the selected parameter. Without a parameter the box is enabled but its
// text is left alone.
void SetPH676Form::OnHoldModeChanged(int k) {
    const AnalogOutputControls o = AnalogOutput(k);
    const int sel = OCombo[o.hold]->currentIndex();
    QLineEdit* fixed = OValues[o.fixed];
    if (sel == 0) {
        Show(fixed, Blank, false);
    } else if (sel == 1) {
        fixed->setEnabled(true);
        const int p = OCombo[o.param]->currentIndex();
        if (p >= 0 && p <= 4) {
            const auto limits = OutputLimitsOf(DeviceNo, p, OutputRanges());
            const Variant& v =
                pH676Code::NamedValue(DeviceNo, OutputEntry(k, 6), std::string(OutputPrefix(p)) + "HoldVal");
            fixed->setText(Q(Formatted(v.ToDouble(0), limits->format)));
        }
    }
}

// Clearing shows "--", while a channel other than 1 shows an empty unit; a blank channel list
// arrives here as channel 0. Setpoint outputs are in percent, measured values take their unit from
// table rows 212, 218 and 224.
void SetPH676Form::ShowOutputUnits(int channel, int k, bool clear) {
    std::string text;
    if (clear) {
        text = "--";
    } else if (channel == 1) {
        const int p = OCombo[AnalogOutput(k).param]->currentIndex();
        if (p == 0 || p == 1) text = "%";
        if (p == 2) text = TableValue(DeviceNo, 212).ToText();
        if (p == 3) text = TableValue(DeviceNo, 218).ToText();
        if (p == 4) text = TableValue(DeviceNo, 224).ToText();
    }
    const AnalogOutputControls o = AnalogOutput(k);
    for (int i : {o.zeroUnit, o.fullUnit, o.fixedUnit}) OParamUnitLabel[i]->setText(Q(text));
}
