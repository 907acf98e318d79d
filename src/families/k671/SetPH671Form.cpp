#include "families/k671/SetPH671Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/EntryControlRules.h"
#include "families/common/FieldRules.h"
#include "families/k671/Answers671.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/pH671Code.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/ModelCatalogue.h"
#include "services/FormatMessage.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

using SetPH671Rules::Array;
using Set671::SettingsWorkRow671;
namespace CK = Set671::ControlKind;
namespace R = SetPH671Rules;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Texts of the editor's own messages.
constexpr int TextNotValidValue = 4070;
constexpr int TextSaveTitle = 667;
constexpr int TextMeasureModeNotice = 4090;
constexpr int TextInputSwitchedOff = 4209;
constexpr int TextSetsStillQueued = 3773;
constexpr int TextReportFailed = 3774;

Variant Stored(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return Variant(static_cast<int64_t>(v));
    return Variant(v);
}

}  // namespace

// ---------------------------------------------------------------- opening

SetPH671Form::SetPH671Form(int deviceNo, QWidget* parent) : SettingsEditorBase(deviceNo, "PH671", R::HelpContext, parent) {
    setObjectName("SetPH671Form");
    IsActive = false;
    FirstSettingsReadPending = -1;
    BuildControls();
    InitSMSControls(DeviceNo, R::SMSColumnShown(Devices[static_cast<size_t>(DeviceNo)].DeviceModel));
    for (int group : {3, 4, 2, 6}) Core::MarkGroupChanged(DeviceNo, group);
    Set671::InitSettingsWorkTable(WorkTable);
    InitControlTags();
    InitNumberFormats();
    LoadFormStrings();
    Config();
    InitModelSettings();
    LoadEntryCaptions();
    // Nothing is edited yet, whatever the filling of the controls clicked.
    for (int e = R::FirstEntry; e <= R::LastEntry; ++e) WorkTable.Row(e).Changed = 0;
    FinishOpening();
}

ControlArray<QCheckBox>& SetPH671Form::AlarmColumn(Array column) {
    switch (column) {
    case Array::AlarmRelayCheck: return AlarmRelayCheck;
    case Array::Cur22Check: return Cur22Check;
    case Array::Cur3_6Check: return Cur3_6Check;
    case Array::HoldCheck: return HoldCheck;
    case Array::CleanCheck: return CleanCheck;
    default: return SMSCheck;
    }
}

const ControlArray<QCheckBox>& SetPH671Form::AlarmColumn(Array column) const {
    return const_cast<SetPH671Form*>(this)->AlarmColumn(column);
}

QWidget* SetPH671Form::Element(Array array, int entry) const {
    switch (array) {
    case Array::Combo: return EntryControls::At(Combo, entry);
    case Array::Text: return EntryControls::At(Text, entry);
    case Array::Mask: return EntryControls::At(Mask, entry);
    case Array::Check: return EntryControls::At(Check, entry);
    case Array::CtrlLabel: return EntryControls::At(CtrlLabel, entry);
    case Array::UnitLabel: return EntryControls::At(UnitLabel, entry);
    case Array::StaticUnitLabel: return EntryControls::At(StaticUnitLabel, entry);
    case Array::Frames: return EntryControls::At(Frames, entry);
    default: return EntryControls::At(AlarmColumn(array), entry);
    }
}

std::vector<QWidget*> SetPH671Form::ElementsOf(int entry) const {
    std::vector<QWidget*> out;
    for (Array a : {Array::Combo, Array::Text, Array::Mask, Array::Check, Array::CtrlLabel, Array::UnitLabel,
                    Array::StaticUnitLabel, Array::Frames})
        if (QWidget* w = Element(a, entry)) out.push_back(w);
    return out;
}

// ---------------------------------------------------------------- the design

void SetPH671Form::AddEntryRow(QFormLayout* form, QWidget* parent, int e) {
    const auto named = [](QWidget* w, const char* array, int entry) {
        w->setObjectName(QString("%1_%2").arg(array).arg(entry));
        return w;
    };
    QWidget* input = nullptr;
    if (R::HasElement(Array::Combo, e)) {
        auto* box = new QComboBox(parent);
        named(box, "Combo", e);
        Combo[e] = box;
        connect(box, &QComboBox::currentIndexChanged, this, [this, e] {
            if (!quiet_) Combo_Click(e);
        });
        input = box;
    } else if (R::HasElement(Array::Mask, e)) {
        auto* mask = new QLineEdit(parent);
        named(mask, "Mask", e);
        mask->setInputMask("99:99");
        Mask[e] = mask;
        masks_.insert(mask);
        input = mask;
    } else if (R::HasElement(Array::Text, e)) {
        auto* text = new QLineEdit(parent);
        named(text, "Text", e);
        Text[e] = text;
        input = text;
    } else if (R::HasElement(Array::Check, e)) {
        auto* check = new QCheckBox(parent);
        named(check, "Check", e);
        Check[e] = check;
        connect(check, &QCheckBox::toggled, this, [this, e] { Check_Click(e); });
        input = check;
    }
    if (input) input->installEventFilter(this);
    QLabel* caption = nullptr;
    if (R::HasElement(Array::CtrlLabel, e)) {
        caption = new QLabel(parent);
        named(caption, "CtrlLabel", e);
        CtrlLabel[e] = caption;
    }
    auto* field = new QWidget(parent);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    if (input) row->addWidget(input, 1);
    for (Array unit : {Array::UnitLabel, Array::StaticUnitLabel})
        if (R::HasElement(unit, e)) {
            auto* label = new QLabel(parent);
            named(label, unit == Array::UnitLabel ? "UnitLabel" : "StaticUnitLabel", e);
            (unit == Array::UnitLabel ? UnitLabel : StaticUnitLabel)[e] = label;
            row->addWidget(label);
        }
    if (caption)
        form->addRow(caption, field);
    else
        form->addRow(field);
}

QGroupBox* SetPH671Form::EntryFrame(QWidget* parent, int frameEntry, std::initializer_list<int> entries) {
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QString("Frames_%1").arg(frameEntry));
    Frames[frameEntry] = frame;
    auto* form = new QFormLayout(frame);
    for (int e : entries) AddEntryRow(form, frame, e);
    return frame;
}

QGroupBox* SetPH671Form::NamedFrame(QWidget* parent, const char* name, std::initializer_list<int> entries) {
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    auto* form = new QFormLayout(frame);
    for (int e : entries) AddEntryRow(form, frame, e);
    return frame;
}

QWidget* SetPH671Form::BuildPage(int page) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    const auto loose = [&](std::initializer_list<int> entries) {
        auto* holder = new QWidget(p);
        auto* form = new QFormLayout(holder);
        form->setContentsMargins(0, 0, 0, 0);
        for (int e : entries) AddEntryRow(form, holder, e);
        v->addWidget(holder);
    };
    const auto label = [](QWidget* parent, const char* name, QLabel** keep = nullptr) {
        auto* l = new QLabel(parent);
        l->setObjectName(name);
        if (keep) *keep = l;
        return l;
    };
    switch (page) {
    case 0: {
        auto* ident = new QGroupBox(p);
        ident->setObjectName("InstrIdentifyFrame");
        auto* f = new QFormLayout(ident);
        f->addRow(label(ident, "TypeLabel"), label(ident, "LabelType", &LabelType));
        f->addRow(label(ident, "ModelLabel"), label(ident, "LabelModel", &LabelModel));
        f->addRow(label(ident, "FirmVerLabel"), label(ident, "LabelFirmware", &LabelFirmware));
        f->addRow(label(ident, "LabelSerialNumber"), label(ident, "LabelSerialNoID", &LabelSerialNoID));
        for (int e : {49, 50}) {
            auto* caption = label(ident, e == 49 ? "CtrlLabel_49" : "CtrlLabel_50");
            CtrlLabel[e] = caption;
            f->addRow(caption, label(ident, e == 49 ? "LabelFactoryID" : "LabelInstrID",
                                     e == 49 ? &LabelFactoryID : &LabelInstrID));
        }
        v->addWidget(ident);
        for (int e : {46, 47, 48}) v->addWidget(EntryFrame(p, e, {e}));
        break;
    }
    case 1: {
        loose({51});
        v->addWidget(EntryFrame(p, 52, {52, 53, 54, 55, 56, 57}));
        v->addWidget(EntryFrame(p, 58, {58, 59, 60, 61, 62, 63}));
        v->addWidget(NamedFrame(p, "AlarmFrame", {64, 65}));
        loose({66, 67});
        auto* timing = new QGroupBox(p);
        timing->setObjectName("ControlTimingFrame");
        auto* tv = new QVBoxLayout(timing);
        tv->addWidget(NamedFrame(timing, "HoldModeFrame", {70, 71, 72, 73, 74, 75, 76}));
        auto* holder = new QWidget(timing);
        auto* hf = new QFormLayout(holder);
        for (int e : {68, 69}) AddEntryRow(hf, holder, e);
        tv->addWidget(holder);
        v->addWidget(timing);
        loose({77, 78});
        break;
    }
    case 2:
        v->addWidget(NamedFrame(p, "RelaysModeFrame", {79, 80, 81, 82}));
        v->addWidget(EntryFrame(p, 83, {83}));
        break;
    case 3: loose({107, 108, 109, 110}); break;
    case 4: {
        auto* calibration = new QGroupBox(p);
        calibration->setObjectName("LastCalibrFrame");
        auto* f = new QFormLayout(calibration);
        f->addRow(label(calibration, "LastCalibrDTLabel"), label(calibration, "LabelCalibDateTime", &LabelCalibDateTime));
        const char* buffers[3] = {"Buffer1Label", "Buffer2Label", "Buffer3Label"};
        for (int i = 0; i < 3; ++i)
            f->addRow(label(calibration, buffers[i]),
                      label(calibration, ("LabelCalibBuffer_" + std::to_string(i)).c_str(), &LabelCalibBuffer[i]));
        const auto withUnit = [&](const char* caption, const char* value, QLabel** keep, const char* unit,
                                  QLabel** keepUnit) {
            auto* field = new QWidget(calibration);
            auto* h = new QHBoxLayout(field);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(label(field, value, keep));
            h->addWidget(label(field, unit, keepUnit));
            h->addStretch();
            f->addRow(label(calibration, caption), field);
        };
        withUnit("OffsetLabel", "LabelCalibOffset", &LabelCalibOffset, "OffsetUnitLabel", &OffsetUnitLabel);
        withUnit("Slope1Label", "LabelCalibSlope_0", &LabelCalibSlope[0], "Slope1UnitLabel", &Slope1UnitLabel);
        withUnit("Slope2Label", "LabelCalibSlope_1", &LabelCalibSlope[1], "Slope2UnitLabel", &Slope2UnitLabel);
        v->addWidget(calibration);
        break;
    }
    case 5:
    case 6: {
        // An analog output: mode, type, minimum and maximum, value upon hold.
        const int mode = page == 5 ? 84 : 90;
        v->addWidget(EntryFrame(p, mode, {mode}));
        v->addWidget(EntryFrame(p, mode + 1, {mode + 1}));
        loose({mode + 2, mode + 3});
        v->addWidget(EntryFrame(p, mode + 4, {mode + 4}));
        loose({mode + 5});
        break;
    }
    case 7:
        v->addWidget(EntryFrame(p, 112, {112, 114}));
        v->addWidget(EntryFrame(p, 148, {148, 149}));
        break;
    case 8: {
        v->addWidget(NamedFrame(p, "SimpleCleanFrame", {120, 121}));
        auto* advanced = NamedFrame(p, "AdvCleanFrame", {122, 123, 124, 125, 126});
        auto* form = static_cast<QFormLayout*>(advanced->layout());
        auto* trigger = EntryFrame(advanced, 127, {127});
        form->addRow(trigger);
        for (int e : {128, 129}) AddEntryRow(form, advanced, e);
        v->addWidget(advanced);
        break;
    }
    case 9: {
        auto* table = new QWidget(p);
        auto* g = new QGridLayout(table);
        g->addWidget(label(table, "AlarmActionLabel"), 0, 0);
        const char* headings[6] = {"AlarmRelayLabel", "Cur22Label", "Cur3_6Label", "HoldLabel", "CleanLabel", "SMSLabel"};
        for (int c = 0; c < 6; ++c) {
            QLabel* heading = label(table, headings[c]);
            if (c == 5) SMSLabel = heading;
            g->addWidget(heading, 0, c + 1, Qt::AlignHCenter);
        }
        const char* arrays[6] = {"AlarmRelayCheck", "Cur22Check", "Cur3_6Check", "HoldCheck", "CleanCheck", "SMSCheck"};
        for (int r = R::FirstAlarmRow; r <= R::LastAlarmRow; ++r) {
            auto* caption = new QLabel(table);
            caption->setObjectName(QString("CtrlLabel_%1").arg(r));
            CtrlLabel[r] = caption;
            g->addWidget(caption, r - R::FirstAlarmRow + 1, 0);
            for (int c = 0; c < 6; ++c) {
                auto* box = new QCheckBox(table);
                box->setObjectName(QString("%1_%2").arg(arrays[c]).arg(r));
                const Array column = R::AlarmColumns[static_cast<size_t>(c)];
                AlarmColumn(column)[r] = box;
                box->installEventFilter(this);
                connect(box, &QCheckBox::toggled, this, [this, column, r] { AlarmCheck_Click(column, r); });
                g->addWidget(box, r - R::FirstAlarmRow + 1, c + 1, Qt::AlignHCenter);
            }
        }
        v->addWidget(table);
        loose({146});
        break;
    }
    case 10: {
        v->addWidget(EntryFrame(p, 96, {96, 99}));
        v->addWidget(NamedFrame(p, "MeasValAnInputFrame", {97, 98}));
        loose({100, 101});
        v->addWidget(EntryFrame(p, 102, {102}));
        loose({103});
        v->addWidget(NamedFrame(p, "ImpedTestFrame", {104, 105}));
        loose({106, 147});
        break;
    }
    case 11: loose({115, 116, 117, 118, 119}); break;
    default: break;
    }
    v->addStretch();
    return p;
}

void SetPH671Form::BuildControls() {
    auto* top = new QVBoxLayout(this);
    SSTabDevice = new QTabWidget(this);
    SSTabDevice->setObjectName("SSTabDevice");
    top->addWidget(SSTabDevice);
    for (int page = 0; page < R::PageCount; ++page) SSTabDevice->addTab(BuildPage(page), "");
    auto* commands = new QGroupBox(this);
    commands->setObjectName("Frame6");
    auto* cv = new QVBoxLayout(commands);
    AddCommands(cv);
    top->addWidget(commands);
}

// ---------------------------------------------------------------- layout (tags, lists, formats, captions)

void SetPH671Form::InitSMSControls(int, bool shown) {
    for (auto& [row, box] : SMSCheck) box->setVisible(shown);
    SMSLabel->setVisible(shown);
    CtrlLabel.at(R::LastAlarmRow)->setVisible(shown);
    for (Array column : R::AlarmColumns) AlarmColumn(column).at(R::LastAlarmRow)->setVisible(shown);
}

void SetPH671Form::InitControlTags() {
    for (Array a : {Array::UnitLabel, Array::StaticUnitLabel, Array::CtrlLabel, Array::Frames, Array::Text, Array::Mask,
                    Array::Combo, Array::Check, Array::AlarmRelayCheck, Array::Cur22Check, Array::Cur3_6Check,
                    Array::HoldCheck, Array::CleanCheck, Array::SMSCheck})
        for (int e : R::ArrayEntries(a))
            if (QWidget* w = Element(a, e)) EntryControls::SetTagText(w, R::ElementTag(a, e));
    const auto requested = [this](int e) { return CommandTable[DeviceNo][e].Requested != 0; };
    for (const auto& [name, tag] : R::NamedTags(requested))
        if (auto* w = findChild<QWidget*>(Q(name))) EntryControls::SetTagText(w, tag);
}

void SetPH671Form::InitNumberFormats() { NumberFormats = R::InitNumberFormats(); }

void SetPH671Form::Config() {
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!EntryControls::HasTag(w) || w == SSTabDevice || qobject_cast<QPushButton*>(w)) continue;
        const EntryControlRules::TagMeaning tag = EntryControlRules::ReadTag(EntryControls::TagText(w));
        const bool enabled = EntryControlRules::TagEnabled(tag, [this](int e) {
            return e >= 0 && e <= MaxCommandEntry && CommandTable[DeviceNo][e].Requested != 0;
        });
        w->setEnabled(enabled);
        if (tag.kind != EntryControlRules::TagMeaning::Kind::Entry) continue;
        const int n = tag.entry;
        if (Set671::SettingsWorkTable671::HasRow(n)) WorkTable.Row(n).Enabled = enabled ? -1 : 0;
        if (enabled) continue;
        if (auto* box = qobject_cast<QComboBox*>(w)) box->setCurrentIndex(-1);
        else if (auto* check = qobject_cast<QCheckBox*>(w)) check->setChecked(false);
        else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !masks_.count(edit)) edit->clear();
        // After the clearing (whose clicks recompute the row): an entry the
        // instrument no longer offers holds nothing and has nothing to send.
        if (Set671::SettingsWorkTable671::HasRow(n)) {
            SettingsWorkRow671& row = WorkTable.Row(n);
            row.ControllerValue = row.EditedValue = 0;
            row.Changed = 0;
            sent_.erase(n);
        }
    }
}

void SetPH671Form::FillList(QComboBox* box, const std::vector<R::ListItem>& items) {
    ++quiet_;
    box->clear();
    for (const R::ListItem& item : items)
        EntryControls::AddItem(box, item.fixed ? item.fixed : LanguageTexts(item.text), item.value);
    box->setCurrentIndex(-1);
    --quiet_;
}

// A list the variant leaves empty while the instrument has the entry is filled
// with the entry's own option texts, so that no setting is sent without a value.
void SetPH671Form::FillFromSetupCodes(int entry) {
    QComboBox* box = EntryControls::At(Combo, entry);
    if (!box || box->count() > 0 || CommandTable[DeviceNo][entry].State == 0) return;
    const pH671Code::SetupCode671* code = pH671Code::SetupCodeOf(entry);
    if (!code) return;
    ++quiet_;
    box->clear();
    for (size_t i = 0; i < code->options.size(); ++i) EntryControls::AddItem(box, code->options[i], static_cast<int>(i));
    box->setCurrentIndex(-1);
    --quiet_;
}

void SetPH671Form::InitModelSettings() {
    const DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    ModelVariant = d.DeviceModel;
    if (const auto firmware = R::FirmwareText(CommandTable[DeviceNo][pH671Code::Entry::Model].Value.ToText()))
        FirmwareText = *firmware;
    for (int e : R::VariantListEntries()) {
        FillList(Combo.at(e), R::VariantList(e, ModelVariant));
        FillFromSetupCodes(e);
    }
    for (int relay = 1; relay < 4; ++relay)
        if (CommandTable[DeviceNo][79 + relay].Requested == 0) relayRoles_[static_cast<size_t>(relay)] = Set671::RelayRole::None;
}

void SetPH671Form::InitInstrument(int measureMode) {
    const std::string unit = CommandTable[DeviceNo][pH671Code::Entry::MeasureUnit].Value.ToText();
    for (auto& [e, label] : UnitLabel) label->setText(Q(unit));
    Config();
    QComboBox* output = Combo.at(R::OutputTwoModeEntry);
    const int position = output->currentIndex();
    const std::optional<int> shownWithoutItem = EntryControls::ShownValueWithoutItem(output);
    FillList(output, R::OutputTwoModeList(measureMode));
    FillFromSetupCodes(R::OutputTwoModeEntry);
    // A stored value the old list had no item for is shown again as the new
    // list shows it (as its item, or as its number).
    if (shownWithoutItem) {
        ++quiet_;
        setComboValue(R::OutputTwoModeEntry, *shownWithoutItem);
        --quiet_;
    } else if (position < output->count()) {
        output->setCurrentIndex(position);
    }
    R::ApplyMeasureModeFormats(NumberFormats, measureMode);
}

void SetPH671Form::LoadFormStrings() {
    setWindowTitle(Q(LanguageTexts(3500)));
    for (const auto& [name, text] : R::FormStrings()) {
        QWidget* w = findChild<QWidget*>(Q(name));
        if (auto* frame = qobject_cast<QGroupBox*>(w)) frame->setTitle(Q(LanguageTexts(text)));
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Q(LanguageTexts(text)));
        else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(Q(LanguageTexts(text)));
    }
    for (auto& [e, label] : StaticUnitLabel) {
        const R::UnitCaption c = R::StaticUnitCaption(e);
        label->setText(c.fixed ? QString::fromUtf8(c.fixed) : Q(LanguageTexts(c.text)));
    }
    for (int e : R::FixedListEntries()) FillList(Combo.at(e), R::FixedList(e));
    ++quiet_;
    HoldCheck.at(R::HoldAlwaysRow)->setChecked(true);
    --quiet_;
}

void SetPH671Form::LoadEntryCaptions() {
    for (int n = R::FirstEntry; n <= R::LastEntry; ++n) {
        const QString caption = Q(LanguageTexts(R::EntryCaptionText + n));
        switch (WorkTable.Row(n).CaptionKind) {
        case Set671::CaptionKind::CheckBox: Check.at(n)->setText(caption); break;
        case Set671::CaptionKind::Label:
        case Set671::CaptionKind::AlarmRowLabel: CtrlLabel.at(n)->setText(caption); break;
        case Set671::CaptionKind::Frame: Frames.at(n)->setTitle(caption); break;
        default: break;
        }
    }
    for (int p = 0; p < R::PageCount; ++p) SSTabDevice->setTabText(p, Q(LanguageTexts(R::PageTitleText + p)));
}

std::vector<QWidget*> SetPH671Form::PageFields(int page) const {
    std::vector<QWidget*> fields;
    for (const R::FocusItem& item : R::PageFocusOrder(page)) fields.push_back(Element(item.array, item.entry));
    return fields;
}

void SetPH671Form::AdjustTabIndex() {
    if (!IsActive) return;
    const int page = SSTabDevice->currentIndex();
    if (page < 0 || page >= R::PageCount) return;
    std::vector<QWidget*> order{SSTabDevice};
    for (QWidget* w : PageFields(page)) order.push_back(w);
    for (int b : R::ButtonFocusOrder) order.push_back(CmdInstrumentID[static_cast<size_t>(b)]);
    for (const R::FocusItem& item : R::AfterButtons(page)) order.push_back(Element(item.array, item.entry));
    EntryControls::ApplyFocusOrder(order);
}

bool SetPH671Form::focusNextPrevChild(bool next) {
    // On the input page the mains frequency comes after Help.
    if (next && focusWidget() == CmdInstrumentID[4] && SSTabDevice->currentIndex() == 10) {
        for (const R::FocusItem& item : R::AfterButtons(10))
            if (QWidget* w = Element(item.array, item.entry); w && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
    }
    return SettingsEditorBase::focusNextPrevChild(next);
}

bool SetPH671Form::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) IsActive = true;
    if (e->type() == QEvent::WindowDeactivate) IsActive = false;
    return SettingsEditorBase::event(e);
}

int SetPH671Form::getComboValue(int entry) const {
    const QComboBox* box = EntryControls::At(Combo, entry);
    return box ? EntryControls::ComboValue(box, R::ListByItemData(entry)) : -1;
}

void SetPH671Form::setComboValue(int entry, int value) {
    if (QComboBox* box = EntryControls::At(Combo, entry)) EntryControls::SetComboValue(box, value, R::ListByItemData(entry));
}

int SetPH671Form::RelayActionCode(int entry) const {
    R::RelayActions a;
    const auto on = [&](Array column) {
        const QCheckBox* box = EntryControls::At(AlarmColumn(column), entry);
        return box && box->isChecked();
    };
    a.alarmRelay = on(Array::AlarmRelayCheck);
    a.cur22 = on(Array::Cur22Check);
    a.cur3_6 = on(Array::Cur3_6Check);
    a.hold = on(Array::HoldCheck);
    a.cleaning = on(Array::CleanCheck);
    a.sms = on(Array::SMSCheck);
    return R::RelayActionCode(a);
}

void SetPH671Form::SetFieldEnabled(int entry, bool enabled) {
    for (QWidget* w : ElementsOf(entry)) w->setEnabled(enabled);
    if (Set671::SettingsWorkTable671::HasRow(entry)) WorkTable.Row(entry).Enabled = enabled ? -1 : 0;
}

void SetPH671Form::EnableInputSettingsControls(bool digital) {
    if (Devices[static_cast<size_t>(DeviceNo)].SettingsWindowOpen == 0) return;
    for (const R::InputControl& c : R::InputControls()) {
        bool on = c.whenDigital ? digital : !digital;
        if (c.needsOwnRequest) on = on && CommandTable[DeviceNo][c.entry].Requested != 0;
        SetFieldEnabled(c.entry, on);
    }
}

// ---------------------------------------------------------------- showing the instrument's values

double SetPH671Form::Measured46() const { return CommandTable[DeviceNo][pH671Code::Entry::G00].Value.ToDouble(); }

void SetPH671Form::updateParam(int entry) {
    const CommandEntry& ce = CommandTable[DeviceNo][entry];
    SettingsWorkRow671& row = WorkTable.Row(entry);
    row.Enabled = ce.Requested != 0 ? -1 : 0;
    const double v = ce.Value.ToDouble();
    row.ControllerValue = row.EditedValue = v;
    switch (row.ControlKind) {
    case CK::CheckBox: Check.at(entry)->setChecked(std::lround(v) != 0); break;
    case CK::TextBox: {
        const std::string pattern = R::FormatOf(NumberFormats, entry);
        Text.at(entry)->setText(Q(pattern.empty() ? FieldRules::GeneralForm(v) : FieldRules::FormatPattern(v, pattern)));
        break;
    }
    case CK::List:
        setComboValue(entry, static_cast<int>(v));
        if (entry == pH671Code::Entry::G01) SetFieldEnabled(pH671Code::Entry::F11, v == 0);
        if (entry == pH671Code::Entry::I00) {
            for (QWidget* w : {static_cast<QWidget*>(Text.at(99)), static_cast<QWidget*>(CtrlLabel.at(99))})
                w->setEnabled(v == 1);
            WorkTable.Row(99).Enabled = v == 1 ? -1 : 0;
        }
        break;
    case CK::Identification:
        LabelFactoryID->setText(Q(FieldRules::FormatPattern(CommandTable[DeviceNo][49].Value.ToDouble(), "0000")));
        LabelInstrID->setText(Q(FieldRules::FormatPattern(CommandTable[DeviceNo][50].Value.ToDouble(), "##00")));
        break;
    case CK::Time: Mask.at(entry)->setText(Q(FieldRules::FormatPattern(v, "00:00"))); break;
    case CK::AlarmAction: {
        const R::RelayActions a = R::DecodeRelayActionCode(static_cast<int>(std::lround(v)));
        const bool values[6] = {a.alarmRelay, a.cur22, a.cur3_6, a.hold, a.cleaning, a.sms};
        for (size_t c = 0; c < 6; ++c) AlarmColumn(R::AlarmColumns[c]).at(entry)->setChecked(values[c]);
        break;
    }
    default: break;
    }
}

// An answer the read-back brought: shown, unless the operator is in the field
// or holds an edit that was not sent yet; then only the value read is kept,
// and the edit stays marked when it differs from it.
void SetPH671Form::ShowEntry(int entry) {
    SettingsWorkRow671& row = WorkTable.Row(entry);
    const bool heldBack = row.Changed != 0 && !sent_.count(entry);
    if (entry == editing_ || heldBack) {
        row.Enabled = CommandTable[DeviceNo][entry].Requested != 0 ? -1 : 0;
        row.ControllerValue = CommandTable[DeviceNo][entry].Value.ToDouble();
        row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
        return;
    }
    updateParam(entry);
    row.Changed = 0;
    sent_.erase(entry);
}

void SetPH671Form::ShowCalibration() {
    const auto& t = CommandTable[DeviceNo];
    const auto valid = [&](int e) { return t[e].Valid != 0; };
    const auto text = [&](int e) { return Q(t[e].Value.ToText()); };
    if (t[12].Value.ToDouble(-1) == 1) {
        if (valid(13) && valid(14)) LabelCalibDateTime->setText(text(13) + "   " + text(14));
        for (int i = 0; i < 3; ++i)
            if (valid(18 + i)) LabelCalibBuffer[static_cast<size_t>(i)]->setText(text(18 + i));
        const std::pair<QLabel*, QLabel*> values[3] = {
            {LabelCalibOffset, OffsetUnitLabel}, {LabelCalibSlope[0], Slope1UnitLabel}, {LabelCalibSlope[1], Slope2UnitLabel}};
        for (int i = 0; i < 3; ++i)
            if (valid(15 + i)) {
                values[i].first->setText(text(15 + i));
                values[i].second->setVisible(text(15 + i) != "N");
            }
        return;
    }
    LabelCalibDateTime->setText(Q(LanguageTexts(3560)));
    for (QLabel* l : LabelCalibBuffer) l->clear();
    LabelCalibOffset->clear();
    for (QLabel* l : LabelCalibSlope) l->clear();
    for (QLabel* l : {OffsetUnitLabel, Slope1UnitLabel, Slope2UnitLabel}) l->hide();
}

void SetPH671Form::LoadValues(bool) {
    CheckClickedByUser = false;
    const int d = DeviceNo;
    if (Core::IsGroupChanged(d, 3))
        for (int e = R::FirstEntry; e <= 161; ++e) {
            if (!Core::IsEntryChanged(d, e)) continue;
            if (e == pH671Code::Entry::G00) InitInstrument(static_cast<int>(CommandTable[d][e].Value.ToDouble()));
            if (Set671::SettingsWorkTable671::HasRow(e)) ShowEntry(e);
        }
    if (Core::IsGroupChanged(d, 2) && CommandTable[d][12].Valid != 0) ShowCalibration();
    if (Core::IsGroupChanged(d, 6)) {
        std::string type = Global::GetModelName(Devices[static_cast<size_t>(d)].DeviceType);
        type.erase(0, type.find_first_not_of(' '));
        LabelType->setText(Q(type));
        // The identification may arrive after the window opened.
        if (const auto firmware = R::FirmwareText(CommandTable[d][pH671Code::Entry::Model].Value.ToText()))
            FirmwareText = *firmware;
        LabelModel->setText(Q(ModelVariant));
        LabelFirmware->setText(Q(FirmwareText));
    }
    if (Core::IsGroupChanged(d, 4) && CommandTable[d][pH671Code::Entry::SerialNumber].Valid != 0)
        LabelSerialNoID->setText(
            Q(FieldRules::FormatPattern(CommandTable[d][pH671Code::Entry::SerialNumber].Value.ToDouble(), "0000000")));
}

bool SetPH671Form::SettingsLoaded(int measureMode) {
    if (pH671Code::FirmwareOf(DeviceNo) >= 32) pH671Code::CacheRelayFunctions(DeviceNo);
    InitInstrument(measureMode);
    return true;
}

void SetPH671Form::FirstReadComplete() {
    EnableInputSettingsControls(CommandTable[DeviceNo][pH671Code::Entry::I00].Value.ToDouble(-1) == 1);
}

// ---------------------------------------------------------------- field editing

bool SetPH671Form::ValueAccepted(int entry, std::string value) const {
    const DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    if (d.DeviceWindowOpen != 0 && d.DeviceWindow) return d.DeviceWindow->valid(entry, value, DeviceNo, false);
    // No device window to ask: the entry's own limits decide.
    bool firstMode = false;
    return pH671Code::Valid(entry, value, DeviceNo, false, firstMode);
}

void SetPH671Form::RefuseValue(QLineEdit* field) {
    if (const std::string* old = std::get_if<std::string>(&OldValue)) field->setText(Q(*old));
}

// The text in the field as the operator enters it, to go back to on a refusal.
void SetPH671Form::EditGotFocus(QLineEdit* field, int entry) {
    OldValue = S(field->text());
    editing_ = entry;
    field->selectAll();
}

void SetPH671Form::Text_GotFocus(int entry) { EditGotFocus(Text.at(entry), entry); }

void SetPH671Form::Text_LostFocus(int e) {
    if (editing_ == e) editing_ = 0;
    QLineEdit* t = Text.at(e);
    const auto number = FieldRules::ToNumber(Global::ToLocaleDecimal(S(t->text())));
    if (!number) return RefuseValue(t);
    ParsedValue = *number;
    if (!ValueAccepted(e, NumberText(CommandTable[DeviceNo][e].Scale * ParsedValue))) {
        RefuseValue(t);
        Global::ShowInvalidValueMessage();
        return;
    }
    const std::string pattern = R::FormatOf(NumberFormats, e);
    t->setText(Q(pattern.empty() ? FieldRules::GeneralForm(ParsedValue) : FieldRules::FormatPattern(ParsedValue, pattern)));
    ParsedValue = FieldRules::ToNumber(S(t->text())).value_or(ParsedValue);
    SettingsWorkRow671& row = WorkTable.Row(e);
    switch (e) {
    case 53: case 54: case 55: case 59: case 60: case 61: case 64: case 65:
        if (ConsistencyRefuses(e, ParsedValue)) return RefuseValue(t);
        break;
    case 107: case 108: case 109: {
        const int month = static_cast<int>(WorkTable.Row(108).EditedValue);
        const int year = static_cast<int>(WorkTable.Row(109).EditedValue);
        if (month == 0 || year == 0) return RefuseValue(t);
        const double previous = row.EditedValue;
        row.EditedValue = ParsedValue;
        if (!R::DayFits(static_cast<int>(WorkTable.Row(107).EditedValue), static_cast<int>(WorkTable.Row(108).EditedValue),
                        static_cast<int>(WorkTable.Row(109).EditedValue))) {
            row.EditedValue = previous;
            return RefuseValue(t);
        }
        break;
    }
    default:
        if (Set671::CheckFieldLimits(WorkTable, e, ParsedValue, Measured46())) return RefuseValue(t);
        break;
    }
    row.EditedValue = ParsedValue;
    row.Changed = ParsedValue != row.ControllerValue ? -1 : 0;
}

void SetPH671Form::Mask_GotFocus(int entry) { EditGotFocus(Mask.at(entry), entry); }

void SetPH671Form::Mask_LostFocus(int e) {
    if (editing_ == e) editing_ = 0;
    QLineEdit* m = Mask.at(e);
    const auto hhmm = FieldRules::TimeFieldValue(S(m->text()));
    if (!hhmm) return RefuseValue(m);
    if (!ValueAccepted(e, *hhmm)) {
        RefuseValue(m);
        Global::ShowInvalidValueMessage();
        return;
    }
    if (const std::string* old = std::get_if<std::string>(&OldValue); old && *old == S(m->text())) return;
    SettingsWorkRow671& row = WorkTable.Row(e);
    row.EditedValue = std::stod(*hhmm);
    row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
}

void SetPH671Form::Check_Click(int e) {
    if (quiet_) return;
    QCheckBox* box = Check.at(e);
    SettingsWorkRow671& row = WorkTable.Row(e);
    if (e == pH671Code::Entry::I04 && CheckClickedByUser && CommandTable[DeviceNo][e].Value.ToDouble() == 1 &&
        !box->isChecked())
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TextInputSwitchedOff)), Platform::MbExclamation);
    row.EditedValue = box->isChecked() ? 1 : 0;
    row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
}

void SetPH671Form::AlarmCheck_Click(Array column, int r) {
    if (quiet_) return;
    QCheckBox* box = AlarmColumn(column).at(r);
    if (column == Array::Cur22Check && box->isChecked()) Cur3_6Check.at(r)->setChecked(false);
    if (column == Array::Cur3_6Check && box->isChecked()) Cur22Check.at(r)->setChecked(false);
    if (column == Array::HoldCheck && r == R::HoldAlwaysRow && !box->isChecked()) box->setChecked(true);
    SettingsWorkRow671& row = WorkTable.Row(r);
    row.EditedValue = RelayActionCode(r);
    row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
}

void SetPH671Form::Combo_GotFocus(int entry) {
    OldValue = Combo.at(entry)->currentIndex();
    editing_ = entry;
}

void SetPH671Form::SetRelayFlag(int entry) {
    relayRoles_[static_cast<size_t>(entry - pH671Code::Entry::O01)] =
        Set671::RoleOfItemText(S(Combo.at(entry)->currentText()));
}

void SetPH671Form::Combo_Click(int e) {
    const int value = getComboValue(e);
    if (e == pH671Code::Entry::G00 && value >= 0 && value != WorkTable.Row(e).ControllerValue)
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TextMeasureModeNotice)));
    if (e == pH671Code::Entry::G01) SetFieldEnabled(pH671Code::Entry::F11, value == 0);
    if (e == pH671Code::Entry::I00) EnableInputSettingsControls(value == 1);
    if (e >= pH671Code::Entry::O01 && e <= pH671Code::Entry::O04 && Set671::RelayFunctionRulesApply(DeviceNo))
        SetRelayFlag(e);
}

bool SetPH671Form::ConsistencyRefuses(int entry, double newValue) {
    SettingsWorkRow671& row = WorkTable.Row(entry);
    const double previous = row.EditedValue;
    row.EditedValue = newValue;
    if (!Set671::CheckRelaySettingsConsistency(WorkTable)) return false;
    row.EditedValue = previous;
    return true;
}

void SetPH671Form::RestoreRelayFunctions(bool focusRelay1) {
    const std::array<int, 4> restore = Set671::RelayFunctionsToRestore(DeviceNo);
    for (int relay = 0; relay < 4; ++relay) {
        const int value = restore[static_cast<size_t>(relay)];
        if (value < 0) continue;
        QComboBox* box = Combo.at(pH671Code::Entry::O01 + relay);
        if (relay < 2) setComboValue(pH671Code::Entry::O01 + relay, value);
        else if (value < box->count()) box->setCurrentIndex(value);
    }
    if (focusRelay1) Combo.at(pH671Code::Entry::O01)->setFocus();
}

void SetPH671Form::RelayFunctionRules(int entry) {
    const Set671::RelayRuleDecision d = Set671::CheckRelayFunctionRules(relayRoles_, entry - pH671Code::Entry::O01);
    switch (d.outcome) {
    case Set671::RelayRuleOutcome::Accepted: return;
    case Set671::RelayRuleOutcome::HoldWarning:
    case Set671::RelayRuleOutcome::CleaningWarning:
        Set671::ShowRelayWarning(d.outcome == Set671::RelayRuleOutcome::HoldWarning ? Set671::HoldWarningText
                                                                                     : Set671::CleaningWarningText);
        RestoreRelayFunctions(true);
        return;
    case Set671::RelayRuleOutcome::AskAlternatingCleaning:
        switch (Set671::AskAlternatingCleaning()) {
        case Platform::IdYes: Combo.at(pH671Code::Entry::O01 + d.yesRelay)->setCurrentIndex(2); break;
        case Platform::IdNo:
            for (int e : {pH671Code::Entry::O03, pH671Code::Entry::O04}) Combo.at(e)->setCurrentIndex(0);
            break;
        default: RestoreRelayFunctions(d.cancelFocusRelay1); break;
        }
        return;
    }
}

void SetPH671Form::RecordComboValue(int entry) {
    SettingsWorkRow671& row = WorkTable.Row(entry);
    const int v = getComboValue(entry);
    row.Changed = v != row.ControllerValue ? -1 : 0;
    row.EditedValue = v;
}

void SetPH671Form::Combo_LostFocus(int e) {
    if (editing_ == e) editing_ = 0;
    const bool relay = e >= pH671Code::Entry::O01 && e <= pH671Code::Entry::O04;
    if (relay && Set671::RelayFunctionRulesApply(DeviceNo)) RelayFunctionRules(e);
    if (e == 52 || e == 58 || e == 79 || e == 80 || e == 84 || e == 90) {
        if (ConsistencyRefuses(e, getComboValue(e))) {
            if (const int* old = std::get_if<int>(&OldValue)) Combo.at(e)->setCurrentIndex(*old);
            return;
        }
    }
    if (!relay) return RecordComboValue(e);
    for (int r = pH671Code::Entry::O01; r <= 83; ++r)
        if (CommandTable[DeviceNo][r].Requested != 0) RecordComboValue(r);
}

// ---------------------------------------------------------------- focus

bool SetPH671Form::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    if (!w || !(focus || event->type() == QEvent::MouseButtonPress)) return QDialog::eventFilter(watched, event);
    const int entry = Tag(w) ? Tag(w) : w->objectName().section('_', 1).toInt();
    if (event->type() == QEvent::MouseButtonPress) {
        if (qobject_cast<QCheckBox*>(w)) CheckClickedByUser = true;
        return QDialog::eventFilter(watched, event);
    }
    // The dialog losing or regaining the activation (a message box, a list's
    // pop-up) is not the operator leaving or entering a field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QDialog::eventFilter(watched, event);
    const bool in = event->type() == QEvent::FocusIn;
    if (qobject_cast<QCheckBox*>(w)) {
        if (in) CheckClickedByUser = true;
    } else if (qobject_cast<QComboBox*>(w)) {
        in ? Combo_GotFocus(entry) : Combo_LostFocus(entry);
    } else if (masks_.count(w)) {
        in ? Mask_GotFocus(entry) : Mask_LostFocus(entry);
    } else if (qobject_cast<QLineEdit*>(w)) {
        in ? Text_GotFocus(entry) : Text_LostFocus(entry);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- transfer

bool SetPH671Form::SaveInformation() {
    struct Store {
        int entry;
        double value;
    };
    std::vector<Store> stores;
    const auto refuse = [&](int e) -> bool {
        SSTabDevice->setCurrentIndex(WorkTable.Row(e).TabPage);
        Platform::MsgBox(Set671::GetParamNameText(e) + " " + Set671::FormatMessage(LanguageTexts(TextNotValidValue)),
                         Platform::MbCritical, LanguageTexts(TextSaveTitle));
        for (QWidget* w : ElementsOf(e))
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) w->setFocus();
        return false;
    };
    // The value of a changed row, checked as an answer would be; nothing when refused.
    const auto value = [&](int e) -> std::optional<double> {
        const SettingsWorkRow671& row = WorkTable.Row(e);
        const int16_t scale = CommandTable[DeviceNo][e].Scale;
        switch (row.ControlKind) {
        case CK::CheckBox: {
            const double v = Check.at(e)->isChecked() ? 1 : 0;
            return ValueAccepted(e, NumberText(v * scale)) ? std::optional<double>(v) : std::nullopt;
        }
        case CK::TextBox: {
            const auto v = FieldRules::ToNumber(Global::ToLocaleDecimal(S(Text.at(e)->text())));
            if (!v || !ValueAccepted(e, NumberText(*v * scale))) return std::nullopt;
            return v;
        }
        case CK::List: {
            const int v = getComboValue(e);
            if (v < 0 || !ValueAccepted(e, NumberText(v * scale))) return std::nullopt;
            return v;
        }
        case CK::Time: {
            const auto hhmm = FieldRules::TimeFieldValue(S(Mask.at(e)->text()));
            if (!hhmm || !ValueAccepted(e, *hhmm)) return std::nullopt;
            return std::stod(*hhmm);
        }
        case CK::AlarmAction: {
            const int v = RelayActionCode(e);
            return ValueAccepted(e, NumberText(v * scale)) ? std::optional<double>(v) : std::nullopt;
        }
        default: return row.ControllerValue;
        }
    };
    const auto changed = [&](int e) { return WorkTable.Row(e).Changed != 0 && WorkTable.Row(e).Enabled != 0; };
    if (changed(pH671Code::Entry::G00)) {
        // A change of the measure mode is sent alone; the other edits wait.
        const auto v = value(pH671Code::Entry::G00);
        if (!v) return refuse(pH671Code::Entry::G00);
        stores.push_back({pH671Code::Entry::G00, *v});
    } else {
        for (int e = R::FirstEntry; e <= R::LastEntry; ++e) {
            if (!changed(e)) continue;
            const auto v = value(e);
            if (!v) return refuse(e);
            stores.push_back({e, *v});
        }
    }
    // Every changed row passed: only now does anything reach the command table.
    for (const Store& s : stores) {
        CommandEntry& ce = CommandTable[DeviceNo][s.entry];
        ce.Value = Stored(s.value);
        ce.State = 2;
    }
    return true;
}

void SetPH671Form::CmdSet() {
    if (!SaveInformation()) {
        Global::ShowInvalidValueMessage();
        return;
    }
    bool anyChanged = false;
    for (int e = R::FirstEntry; e <= R::LastEntry; ++e) anyChanged = anyChanged || WorkTable.Row(e).Changed != 0;
    if (!anyChanged || !Core::HasChangedSettings(DeviceNo)) return;
    for (int e = R::FirstEntry; e <= R::LastEntry; ++e)
        if (CommandTable[DeviceNo][e].State == 2) sent_.insert(e);
    Core::SendChangedSettings(DeviceNo);
    Core::RequestAllSettings(DeviceNo, true);
    SettingsTransferPending = -1;
    CmdInstrumentID[0]->setEnabled(false);
}

void SetPH671Form::CmdRequest() {
    SettingsTransferPending = -1;
    CmdInstrumentID[0]->setEnabled(false);
    FirstSettingsReadPending = -1;
    // The operator asked for the instrument's values: they replace the edits.
    for (int e = R::FirstEntry; e <= R::LastEntry; ++e)
        if (WorkTable.Row(e).Changed != 0) sent_.insert(e);
    Core::RequestAllSettings(DeviceNo, true);
}

void SetPH671Form::closeEvent(QCloseEvent* event) {
    SerialClass& link = DeviceLinks[static_cast<size_t>(DeviceNo)];
    if (link.IsMsgInTxBuffer(TemplateType::SetSetting) &&
        Platform::MsgBox(LanguageTexts(TextSetsStillQueued), Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2,
                         LanguageTexts(3500)) != Platform::IdYes) {
        event->ignore();
        return;
    }
    link.Unconnect();
    SettingsEditorBase::closeEvent(event);
}

void SetPH671Form::reject() {
    if (close()) QDialog::reject();
}

// ---------------------------------------------------------------- report

void SetPH671Form::PutPHSettings(int deviceNo) {
    if (const auto failure = Set671::PutPHSettings(deviceNo, *this))
        throw std::runtime_error(Set671::FormatMessage(LanguageTexts(TextReportFailed), {*failure}));
}

void SetPH671Form::FillSettingsReport() { PutPHSettings(DeviceNo); }

int16_t SetPH671Form::ControlKind(int entry) const { return WorkTable.Row(entry).ControlKind; }

std::string SetPH671Form::NumberFormat(int entry) const { return R::FormatOf(NumberFormats, entry); }

std::optional<std::string> SetPH671Form::OptionText(int entry, int value) const {
    const QComboBox* box = EntryControls::At(Combo, entry);
    if (!box) return std::nullopt;
    const auto position = EntryControlRules::ListPosition(EntryControls::ItemValues(box), value, R::ListByItemData(entry));
    if (!position || *position < 0) return std::nullopt;
    return S(box->itemText(*position));
}

std::optional<std::string> SetPH671Form::UnitCaption(int entry) const {
    if (const QLabel* l = EntryControls::At(StaticUnitLabel, entry)) return S(l->text());
    if (const QLabel* l = EntryControls::At(UnitLabel, entry)) return S(l->text());
    return std::nullopt;
}

std::string SetPH671Form::CalibrationUnit(int entry) const {
    const QLabel* l = entry == 15 ? OffsetUnitLabel : entry == 16 ? Slope1UnitLabel : Slope2UnitLabel;
    return S(l->text());
}
