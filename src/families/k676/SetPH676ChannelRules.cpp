// The KV 676 settings editor's channel page as the operator edits it: the
// setpoints, their modes and times, the alarms and the probe's mode and unit.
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

// ============================================================ channel rules


void SetPH676Form::UpdateSetpointUnitLabels(int channel, int setpoint, bool clear) {
    // Labels exist for channel 1 and setpoints 1 and 2; any other pair returns before Controls()
    // is asked for it.
    if (channel != 1 || (setpoint != 1 && setpoint != 2)) return;
    const int p = Ch1Combo[Controls(setpoint).param]->currentIndex();
    // Index 0 gives the main unit and 1 the temperature unit. A list with nothing chosen has index
    // -1 and falls through to "--", the same text that clear forces.
    const std::string text = clear ? "--" : p == 0 ? mainParamUnit : p == 1 ? tempParamUnit : "--";
    for (int u : Controls(setpoint).units) Ch1ParamUnit[u]->setText(Q(text));
}

// The picker number carries both the setpoint and the quantity: 0 to 3 are periods, 4 and 5 reset
// times, 6 and 7 rate times. Of these, 0, 1, 4 and 6 belong to setpoint 1 and 2, 3, 5 and 7 to
// setpoint 2. The raised pickerQuiet_ makes Ch1Time_Change ignore the values set here, so showing
// a time never counts as an edit.
void SetPH676Form::ShowTimeInPicker(int index) {
    const int setpoint = (index == 0 || index == 1 || index == 4 || index == 6) ? 1 : 2;
    const SetpointEntries& e = Setpoint(setpoint);
    ++pickerQuiet_;
    if (index <= 3) {
        const int v = AsInt(Edited(DeviceNo, e.period), 10);
        if (v == 1800) {
            // Both steps end at 0:30:00, which is also what the general formula gives for 1800 s.
            // They run inside the quiet section, so the passing 0:01:00 is not stored as a period.
            Ch1Time[index]->setTime(QTime(0, 1, 0));
            Ch1Time[index]->setTime(QTime(0, 30, 0));
        } else {
            // Periods are shown as minutes and seconds with the hour fixed at zero: 95 s becomes
            // 0:01:35.
            Ch1Time[index]->setTime(QTime(0, v / 60 % 60, v % 60));
        }
    } else if (index <= 7) {
        const int v = AsInt(Edited(DeviceNo, index <= 5 ? e.reset : e.rate), 0);
        // Reset and rate times use the hour as well: 3725 s becomes 1:02:05.
        Ch1Time[index]->setTime(QTime(v / 3600 % 24, v % 3600 / 60, v % 60));
    }
    --pickerQuiet_;
}

// The reverse of ShowTimeInPicker, with the same split of picker numbers; a change to one mapping
// must be made in the other too.
void SetPH676Form::Ch1Time_Change(int index) {
    if (pickerQuiet_ != 0) return;
    const int setpoint = (index == 0 || index == 1 || index == 4 || index == 6) ? 1 : 2;
    const SetpointEntries& e = Setpoint(setpoint);
    const QTime t = Ch1Time[index]->time();
    if (index <= 3) {
        // The hour is left out, matching how periods are shown: 0:01:35 is stored as 95.
        Edited(DeviceNo, e.period) = Variant(t.minute() * 60 + t.second());
        return;
    }
    const int entry = index <= 5 ? e.reset : e.rate;
    const int old = AsInt(Edited(DeviceNo, entry), 0);
    const int picked = t.hour() * 3600 + t.minute() * 60 + t.second();
    // An unchanged time leaves before SteppedTime, so nothing is stepped or stored without a real
    // change.
    if (picked == old) return;
    // The stored time is what SteppedTime makes of the old and picked values, which may differ
    // from what the operator picked. The picker is therefore set again below, so that screen and
    // table agree.
    const int stored = SteppedTime(old, picked);
    // Setting the time would bring control back into this handler; the counter stops that second
    // pass from stepping the value again.
    ++pickerQuiet_;
    Ch1Time[index]->setTime(QTime(stored / 3600 % 24, stored % 3600 / 60, stored % 60));
    --pickerQuiet_;
    Edited(DeviceNo, entry) = Variant(stored);
}

// Returns 1 or 2 for the owning setpoint and 0 for a control that belongs to neither. Check box
// and combo box numbers go through one test, so a caller must first deal with numbers that mean
// something else in its own array.
int SetPH676Form::SetpointOfControl(int index) const {
    for (int sp = 1; sp <= 2; ++sp) {
        const SetpointControls& c = Controls(sp);
        if (index == c.enable || index == c.param || index == c.mode || index == c.onoff || index == c.prop ||
            index == c.pid || index == c.overtimeCheck)
            return sp;
    }
    return 0;
}

void SetPH676Form::Ch1CheckBox_Click(int index) {
    QCheckBox* box = Ch1CheckBox[index];
    const bool on = box->isChecked();
    if (index == 1 || index == 2) {
        const int sp = index;
        const SetpointControls& c = Controls(sp);
        const SetpointEntries& e = Setpoint(sp);
        if (on) {
            Ch1CheckBox[c.overtimeCheck]->setEnabled(true);
            Ch1Combo[c.param]->setEnabled(true);
            Ch1Combo[c.mode]->setEnabled(true);
            // Restoring starts from the parameter because the lists depend on each other: in
            // Ch1Combo_Click the parameter reselects the mode, the mode reselects its direction,
            // and the direction fills in the values.
            EditorControls::Reselect(Ch1Combo[c.param], AsInt(Edited(DeviceNo, e.parameter)));
            UpdateSetpointUnitLabels(1, sp, false);
            Ch1Values[c.value]->setEnabled(true);
            Show(Ch1Values[c.minOn], Edited(DeviceNo, e.minimumOn).ToText(), true);
            // There is no separate flag for the overtime: a stored value of 10 or more means on,
            // anything lower means off.
            if (Edited(DeviceNo, e.overtime).ToDouble(0) >= 10) {
                Ch1CheckBox[c.overtimeCheck]->setChecked(true);
                Show(Ch1Values[c.overtimeBox], Edited(DeviceNo, e.overtime).ToText(), true);
            } else {
                Ch1CheckBox[c.overtimeCheck]->setChecked(false);
                Show(Ch1Values[c.overtimeBox], Blank, false);
            }
        } else {
            for (int i : {c.param, c.mode, c.onoff, c.prop, c.pid}) Ch1Combo[i]->setCurrentIndex(-1);
            Ch1CheckBox[c.overtimeCheck]->setEnabled(false);
            Ch1CheckBox[c.overtimeCheck]->setChecked(false);
            Ch1Combo[c.param]->setEnabled(false);
            Ch1Combo[c.mode]->setEnabled(false);
            for (int i : {c.value, c.minOn, c.overtimeBox}) Show(Ch1Values[i], Blank, false);
            UpdateSetpointUnitLabels(1, sp, true);
            for (int f : {c.onoffFrame, c.propFrame, c.pidFrame}) Ch1Frames[f]->setVisible(false);
            // Mode 0 stands for a setpoint that is off, as the direction lists store 1 to 6. It is
            // written after the lists are cleared, so nothing their handlers do can replace it.
            Edited(DeviceNo, e.mode) = Variant(0);
        }
        return;
    }
    if (index == 7 || index == 8) {
        const int sp = index - 6;
        const SetpointEntries& e = Setpoint(sp);
        QLineEdit* b = Ch1Values[Controls(sp).overtimeBox];
        if (on) {
            // Switching on lifts a value below the threshold to 10, while a stored 25 stays as it
            // is.
            if (Edited(DeviceNo, e.overtime).ToDouble(0) < 10) Edited(DeviceNo, e.overtime) = Variant(10);
            Show(b, Edited(DeviceNo, e.overtime).ToText(), true);
        } else {
            Show(b, Blank, false);
            // Storing 9 puts the value just under the threshold and so records the off state; the
            // earlier time is not kept.
            Edited(DeviceNo, e.overtime) = Variant(9);
        }
        return;
    }
    if (index >= 3 && index <= 6) {
        const bool main = index <= 4, high = index == 3 || index == 5;
        // Each alarm's entries follow from its enable entry. Box 5, the high temperature alarm,
        // gives enable 117, value 118, mask 121 and delay 122; box 4, the low main alarm, gives
        // 113, 114, 115 and 116.
        const int enable = main ? (high ? 111 : 113) : (high ? 117 : 119);
        const int value = enable + 1, mask = main ? 115 : 121, delay = mask + 1;
        const AlarmControls& a = Alarm(main ? 0 : 1);
        const int valueBox = high ? a.high : a.low, other = high ? a.lowEnabled : a.highEnabled;
        Edited(DeviceNo, enable) = Variant(on ? 1 : 0);
        // Mask time and delay are shared by the high and low alarms of one quantity, which is why
        // their display is decided apart from the alarm's own value box.
        const auto showTimes = [&](bool shown) {
            Show(Ch1Values[a.maskTime], shown ? Edited(DeviceNo, mask).ToText() : Blank, shown);
            Show(Ch1Values[a.delayOff], shown ? Edited(DeviceNo, delay).ToText() : Blank, shown);
        };
        if (on) {
            const int lo = main ? 210 : 216;
            // The limits come from the controller's table, not from the edited one: entries 210
            // and 211 for the main reading, 216 and 217 for temperature.
            const double min = Controller(DeviceNo, lo).ToDouble(0), max = Controller(DeviceNo, lo + 1).ToDouble(0);
            const double res = Res(main ? Reading::Primary : Reading::Temperature);
            double v = Edited(DeviceNo, value).ToDouble(0);
            v = high ? ClampAlarmHigh(v, min, max, res) : ClampAlarmLow(v, min, max, res);
            // The clamped value is stored as well as shown, so merely switching an alarm on can
            // change its setting.
            Edited(DeviceNo, value) = Variant(v);
            Show(Ch1Values[valueBox], Formatted(v, main ? mainParamFormat : tempParamFormat), true);
            showTimes(true);
        } else {
            Show(Ch1Values[valueBox], Blank, false);
            // With the high alarm switched off but the low one still on, the shared times stay
            // visible; they are blanked once both are off.
            showTimes(Ch1CheckBox[other]->isChecked());
        }
        return;
    }
    if (index == 0) UpdateCalTimeoutBox(0, 0, getProbeConstantIdx(7));
    if (index == 9) UpdateCalTimeoutBox(9, 70, getProbeConstantIdx(7));
    if (index == 10) UpdateCalTimeoutBox(10, 80, getProbeConstantIdxByName("+0Cal. Timeout"));
}

void SetPH676Form::Ch1Combo_Click(int index) {
    QComboBox* box = Ch1Combo[index];
    const int sel = box->currentIndex();
    if (index == 2) {
        // This list only swaps two frames and stores nothing; with no choice made, both frames
        // stay as they are.
        if (sel == 0 || sel == 1) {
            Ch1Frames[5]->setVisible(sel == 0);
            Ch1Frames[9]->setVisible(sel == 1);
        }
        return;
    }
    if (index == 0 || index == 1 || index == 3) {
        const int n = getProbeConstantIdx(index == 0 ? 8 : index == 1 ? 4 : 9);
        // A negative index means the probe has no such constant, and nothing is written.
        if (n >= 0) Edited(DeviceNo, n + ConstantValue) = Variant(sel);
        return;
    }
    if (index == 20 || index == 21 || index == 26) {
        ProbeSelectorChanged(index);
        return;
    }
    const int sp = SetpointOfControl(index);
    if (sp == 0) return;
    const SetpointControls& c = Controls(sp);
    const SetpointEntries& e = Setpoint(sp);
    if (index == c.param) {
        // A cleared list reports -1, which must not overwrite the stored parameter.
        if (sel == 0 || sel == 1) Edited(DeviceNo, e.parameter) = Variant(sel);
        UpdateSetpointUnitLabels(1, sp, false);
        // The mode is selected again so that the values below are redrawn for the new parameter.
        EditorControls::Reselect(Ch1Combo[c.mode], AsInt(pH676Code::NamedValue(DeviceNo, e.mode, "modeVal")));
        return;
    }
    if (index == c.mode) {
        // Clearing the list when a setpoint is switched off ends here and leaves the remembered
        // mode alone.
        if (sel < 0 || sel > 2) return;
        pH676Code::SetNamedValue(DeviceNo, e.mode, "modeVal", Variant(sel));
        Ch1Frames[c.onoffFrame]->setVisible(sel == 0);
        Ch1Frames[c.propFrame]->setVisible(sel == 1);
        Ch1Frames[c.pidFrame]->setVisible(sel == 2);
        const int direction = sel == 0 ? c.onoff : sel == 1 ? c.prop : c.pid;
        // Each mode has its own direction list, and the direction comes from the "modeType" kept
        // beside the mode entry.
        EditorControls::Reselect(Ch1Combo[direction],
                                 AsInt(pH676Code::NamedValue(DeviceNo, e.mode, "modeType")));
        return;
    }
    // The direction lists.
    const int base = index == c.onoff ? 1 : index == c.prop ? 3 : 5;
    if (sel == 0 || sel == 1) {
        // One number holds mode and direction: on/off takes 1 and 2, proportional 3 and 4, PID 5
        // and 6. The second proportional choice is thus 3 + 1 = 4.
        Edited(DeviceNo, e.mode) = Variant(base + sel);
        pH676Code::SetNamedValue(DeviceNo, e.mode, "modeType", Variant(sel));
        const int p = Ch1Combo[c.param]->currentIndex();
        if (p == 0 || p == 1) {
            // Setpoint, hysteresis, deviation and dead band are kept under separate names for each
            // parameter, such as "mainSp" and "tempSp", so switching the parameter brings up that
            // parameter's own numbers and format.
            const std::string pre = p == 0 ? "main" : "temp";
            const std::string& fmt = p == 0 ? mainParamFormat : tempParamFormat;
            auto named = [&](int entry, const std::string& key) {
                return Formatted(pH676Code::NamedValue(DeviceNo, entry, key).ToDouble(0), fmt);
            };
            Ch1Values[c.value]->setText(Q(named(e.value, pre + "Sp")));
            if (index == c.onoff) Ch1Values[c.hyst]->setText(Q(named(e.hysteresis, pre + "Val")));
            if (index == c.prop) {
                Ch1Values[c.propDev]->setText(Q(named(e.deviation, pre + "Val")));
                Ch1Values[c.propBand]->setText(Q(named(e.deadBand, pre + "Val")));
            }
            if (index == c.pid) {
                Ch1Values[c.pidDev]->setText(Q(named(e.deviation, pre + "Val")));
                Ch1Values[c.pidBand]->setText(Q(named(e.deadBand, pre + "Val")));
            }
        }
    } else if (index == c.onoff) {
        return;
    }
    // Times and gain do not depend on the parameter, so they are shown even when no parameter or
    // direction is chosen.
    if (index == c.prop) ShowTimeInPicker(c.propPeriod);
    if (index == c.pid) {
        Ch1Values[c.gain]->setText(Q(Edited(DeviceNo, e.gain).ToText()));
        for (int i : {c.pidPeriod, c.reset, c.rate}) ShowTimeInPicker(i);
    }
}

void SetPH676Form::ProbeSelectorChanged(int index) {
    const int n = index == 20 ? getProbeConstantIdx(10)
                  : index == 21 ? getProbeConstantIdx(1)
                                : getProbeConstantIdxByName("+0*Meas.Mode");
    QComboBox* box = Ch1Combo[index];
    // While the form is still being filled, list changes come from the program and must not raise
    // the question below.
    if (!settingsShown || n < 0) return;
    Variant& controller = Controller(DeviceNo, n + ConstantValue);
    const int sel = box->currentIndex();
    // No item chosen stands for no value the probe takes.
    if (sel < 0 || sel == AsInt(controller)) return;
    const std::string first = index == 21 ? "You are going to change the measure unit of the probe."
                                          : "You are trying to change the measure mode of the probe.";
    const std::string prompt =
        first + "\r\n\r\nDoing this will trigger the resset of this form and reloading new values from the "
                "controller.\r\n\r\nAll changes that you have made will be lost if the Set procedure was not "
                "done.\r\n\r\nAre you sure you want to continue ?\r\n";
    const int answer = Platform::MsgBox(prompt, Platform::MbYesNo | Platform::MbExclamation,
                                        "Are you sure you want to continue ?");
    if (answer != Platform::IdYes) {
        // Putting the old choice back can call this method again; the selection then equals the
        // controller's value, so it returns without asking twice.
        box->setCurrentIndex(AsInt(controller));
        return;
    }
    // This is a reference into the controller's table, so the new choice is in place before the
    // transfer starts.
    controller = Variant(sel);
    using Change = pH676Code::SettingsTransfer676::ProbeChange;
    StartProbeChange(index == 26 ? Change::ECMode : index == 21 ? Change::DOUnit : Change::DOMode);
}

void SetPH676Form::StartProbeChange(pH676Code::SettingsTransfer676::ProbeChange change) {
    // Cleared before the transfer begins, so that ProbeSelectorChanged ignores list changes made
    // while new values come in.
    settingsShown = false;
    transfer.StartProbeChange(change);
    disableControls(false);
}
