// The KV 676 settings editor's value boxes checked as the operator leaves them.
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

// ============================================================ field checks

int SetPH676Form::Row(QLineEdit* box, const ControlArray<QLineEdit>& array) const {
    // A linear search by pointer turns a box into its number in the array. The rules below are
    // written against those numbers, and -1 tells the caller that the box belongs to another
    // array.
    for (const auto& [i, b] : array)
        if (b == box) return i;
    return -1;
}

// The text is judged against the range and a pattern built from the number format, and the verdict
// is shown on the box whether or not it was accepted. Nothing is stored here, so callers store
// only after a true result.
bool SetPH676Form::CheckBox(QLineEdit* box, double minimum, double maximum, bool integer, int decimals,
                            const std::string& format) {
    const auto check = FieldRules::CheckRange(S(box->text()), minimum, maximum,
                                              FieldRules::RangePattern(integer, decimals, format));
    EditorControls::ShowRangeCheck(box, check);
    return check.accepted;
}

// The edited value is kept as the text the operator typed, not as a number, so readers that need a
// number convert it themselves.
void SetPH676Form::StoreEdited(int entry, QLineEdit* box) { Edited(DeviceNo, entry) = Variant(S(box->text())); }

// Finds the box's array and number, checks the text by the matching rule and stores it only if
// accepted. False means the text was refused, and eventFilter then gives the box its focus back. A
// box without a rule returns true with nothing stored, so the operator can leave it.
bool SetPH676Form::ValidateBox(QLineEdit* box) {
    if (box == HValue) {
        if (!CheckBox(box, 0, 99, true, 0, "")) return false;
        StoreEdited(423, box);
        return true;
    }
    // Boxes 3 and 4 stand for entries 59 and 60, hence 56 + g; ShowParamValue uses the same offset
    // the other way round. The limits are those of the device's own command table.
    if (int g = Row(box, GValues); g == 3 || g == 4) {
        const CommandEntry& e = CommandTable[DeviceNo][56 + g];
        if (!CheckBox(box, e.MinValue.ToDouble(0), e.MaxValue.ToDouble(0), true, 0, "")) return false;
        StoreEdited(56 + g, box);
        return true;
    }
    if (int c = Row(box, CLValues); c >= 1) {
        struct Rule { int entry; double lo, hi; };
        // The row is picked directly by box number, so row 0 only fills the place of the box that
        // has no rule. A box added with a number above 7 needs a row here too.
        static const Rule rules[] = {{0, 0, 0}, {203, 5, 120}, {198, 5, 300}, {198, 5, 300},
                                     {199, 5, 300}, {200, 5, 999}, {201, 1, 10}, {202, 0, 10}};
        const Rule& r = rules[c];
        if (!CheckBox(box, r.lo, r.hi, true, 0, "")) return false;
        StoreEdited(r.entry, box);
        // Boxes 2 and 3 both edit entry 198, so accepted text is copied to the other one to keep
        // the two showing the same value.
        if (c == 2) CLValues[3]->setText(box->text());
        if (c == 3) CLValues[2]->setText(box->text());
        return true;
    }
    if (int o = Row(box, OValues); o >= 0) {
        // Five box numbers belong to each output. Box 7 gives k = 7 / 5 + 1 = 2 and setting = 7 %
        // 5 = 2: the fixed value of output 2, stored under OutputEntry(2, 6).
        const int k = o / 5 + 1, setting = o % 5;  // 0 low end, 1 20 mA, 2 fixed
        const int p = OCombo[AnalogOutput(k).param]->currentIndex();
        const auto limits = OutputLimitsOf(DeviceNo, p, OutputRanges());
        // Without limits for the chosen parameter the text cannot be judged, so the box may be
        // left and nothing is stored.
        if (!limits) return true;
        if (!CheckBox(box, limits->minimum, limits->maximum, false, 0, limits->format)) return false;
        const char* suffix = setting == 0 ? "Min" : setting == 1 ? "Max" : "HoldVal";
        // The name joins the parameter's prefix and the setting's suffix, so the same entry holds
        // a separate value for each parameter the output can follow.
        pH676Code::SetNamedValue(DeviceNo, OutputEntry(k, 4 + setting), std::string(OutputPrefix(p)) + suffix,
                                 Variant(S(box->text())));
        return true;
    }
    const int i = Row(box, Ch1Values);
    if (i < 0) return true;
    // Probe constants.
    struct ConstantRule { int box; int type; const char* name; bool integer; int decimals; bool timeout; };
    // A row with a name finds its constant by that name, a row with nullptr by the type number.
    // Several boxes may share one name, such as 70 and 80, because the probe kinds have boxes of
    // their own.
    static const ConstantRule constants[] = {
        {0, 7, nullptr, true, 0, true},         {1, 6, nullptr, false, 1, false},
        {2, 5, nullptr, false, 1, false},       {70, 0, "+0Cal. Timeout", true, 0, true},
        {71, 0, "+0Temp. Offset", false, 1, false}, {72, 0, "+0Salinity Factor[g/l]", true, 0, false},
        {73, 0, "+0Meas.AverageSamp.", true, 0, false}, {80, 0, "+0Cal. Timeout", true, 0, true},
        {81, 0, "+0Temp. Offset", false, 1, false}, {82, 0, "+0*MTC value", false, 1, false},
        {83, 0, "+0Ref.Temp.[\u00B0C]", false, 1, false}, {84, 0, "+0Temp.Coef[%/\u00B0C]", false, 2, false},
        {85, 0, "+0****K Cell", false, 2, false}, {86, 0, "+0TDS factor", false, 2, false}};
    for (const ConstantRule& r : constants) {
        if (r.box != i) continue;
        const int n = r.name ? getProbeConstantIdxByName(r.name) : getProbeConstantIdx(r.type);
        // A constant that is not found has no limits and no entry to store to, so leaving the box
        // is allowed.
        if (n < 0) return true;
        // A timeout may not take the table's minimum itself: with a minimum of 0 the lower limit
        // becomes 1.
        const double lo = TableValue(DeviceNo, n + ConstantMin).ToDouble(0) + (r.timeout ? 1 : 0);
        const double hi = TableValue(DeviceNo, n + ConstantMax).ToDouble(0);
        if (!CheckBox(box, lo, hi, r.integer, r.decimals, "")) return false;
        StoreEdited(n + ConstantValue, box);
        return true;
    }
    // Fixed-range whole numbers.
    struct FixedRule { int box, entry; double lo, hi; };
    static const FixedRule fixed[] = {{11, 80, 1, 10},    {13, 90, 1, 10},    {29, 79, 10, 120}, {30, 89, 10, 120},
                                      {61, 424, 0, 100},  {64, 425, 0, 100},  {23, 115, 0, 1800}, {24, 116, 5, 999},
                                      {27, 121, 0, 1800}, {28, 122, 5, 999}};
    for (const FixedRule& r : fixed) {
        if (r.box != i) continue;
        if (!CheckBox(box, r.lo, r.hi, true, 0, "")) return false;
        StoreEdited(r.entry, box);
        return true;
    }
    // Alarm values.
    if (i == 21 || i == 22 || i == 25 || i == 26) {
        const bool main = i <= 22, high = i == 21 || i == 25;
        const double res = Res(main ? Reading::Primary : Reading::Temperature);
        const double lo = main ? mainParamMin : tempParamMin, hi = main ? mainParamMax : tempParamMax;
        // The high alarm starts one resolution step above the bottom of the range and the low
        // alarm ends one step below its top. For a range of 0 to 14 and a resolution of 0.01, high
        // is checked against 0.01 to 14 and low against 0 to 13.99.
        if (!CheckBox(box, high ? lo + res : lo, high ? hi : hi - res, false, 0,
                      main ? mainParamFormat : tempParamFormat))
            return false;
        StoreEdited(main ? (high ? 112 : 114) : (high ? 118 : 120), box);
        return true;
    }
    // Setpoint values, by the setpoint's parameter.
    for (int sp = 1; sp <= 2; ++sp) {
        const SetpointControls& c = Controls(sp);
        const SetpointEntries& e = Setpoint(sp);
        // The deviation and band boxes exist twice, once for proportional and once for PID
        // control, but both copies lead to the same entry.
        const bool valueBox = i == c.value, hyst = i == c.hyst, dev = i == c.propDev || i == c.pidDev,
                   band = i == c.propBand || i == c.pidBand;
        if (!(valueBox || hyst || dev || band)) continue;
        const int p = Ch1Combo[c.param]->currentIndex();
        // Only parameters 0 and 1 have setpoint ranges here; with any other selection, including
        // none, the text is left unjudged and unstored.
        if (p != 0 && p != 1) return true;
        const std::string pre = p == 0 ? "main" : "temp";
        const std::string& fmt = p == 0 ? mainParamFormat : tempParamFormat;
        auto named = [&](int entry, const std::string& key) {
            return pH676Code::NamedValue(DeviceNo, entry, key).ToDouble(0);
        };
        if (valueBox) {
            if (!CheckBox(box, p == 0 ? mainParamMin : tempParamMin, p == 0 ? mainParamMax : tempParamMax, false, 0,
                          fmt))
                return false;
            pH676Code::SetNamedValue(DeviceNo, e.value, pre + "Sp", Variant(S(box->text())));
            return true;
        }
        const int entry = hyst ? e.hysteresis : dev ? e.deviation : e.deadBand;
        // The band's lower limit is fixed at 0, while hysteresis and deviation take theirs from
        // the entry's named minimum.
        const double lo = band ? 0 : named(entry, pre + "Min");
        if (!CheckBox(box, lo, named(entry, pre + "Max"), false, 0, fmt)) return false;
        pH676Code::SetNamedValue(DeviceNo, entry, pre + "Val", Variant(S(box->text())));
        // The dead band's limit depends on the deviation, so a new deviation moves the band's
        // maximum at once. If DeadBandFor also returns a lowered band, that value is stored and
        // written to both band boxes, or the screen would still show the old one.
        if (dev) {
            const auto rule = DeadBandFor(FieldRules::ToNumber(S(box->text())).value_or(0),
                                          named(e.deadBand, pre + "Val"), fmt);
            pH676Code::SetNamedValue(DeviceNo, e.deadBand, pre + "Max", Variant(rule.maximum));
            if (rule.lowered) {
                pH676Code::SetNamedValue(DeviceNo, e.deadBand, pre + "Val", Variant(*rule.lowered));
                Ch1Values[c.propBand]->setText(Q(PlainText(*rule.lowered)));
                Ch1Values[c.pidBand]->setText(Q(PlainText(*rule.lowered)));
            }
        }
        return true;
    }
    return true;
}
