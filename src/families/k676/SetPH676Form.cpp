// The KV 676 settings editor's window: opening and closing, the pages blanked
// and filled, the command buttons, the remote-mode display and the values shown.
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

#include <array>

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
#include "services/UiUtilities.h"

using namespace Set676;
using namespace SetPH676Pieces;
using pH676Code::Reading;

namespace {

// The language texts of the window's title.
namespace Txt {
constexpr int Device = 6;                    // "Device"
constexpr int RemoteMode = 5833;             // "Remote mode"
constexpr int LocalMode = 5834;              // "Local mode"
constexpr int RemoteControlDisabled = 5822;  // "Remote control disabled at the controller"
}  // namespace Txt

// The language texts of the command buttons in their order: "&Set",
// "&Refresh", "&Print", "&Cancel", "&Help", "&Save", "&Load" (a button whose
// text the language file lacks keeps its design caption).
constexpr std::array<int, 7> CommandTexts676{3501, 3507, 3503, 3504, 3505, 3506, 3514};

}  // namespace

// The pages are built before anything touches their controls. The old settings are invalidated and
// the work table reset before the new data is requested, so that what the editor shows comes from
// this reading.
SetPH676Form::SetPH676Form(int deviceNo, QWidget* parent)
    : SettingsEditorFrame(deviceNo, "PH676", 55, parent, false) {
    setWindowTitle("Device Settings");
    transfer.WindowLoaded();
    BuildPages();
    Black::HidePage(SSTabDevice, 2);
    // These two flags steer the window. While needSettings is true the next ShowLoadedSettings
    // call fills the pages; settingsShown turns true only once they are filled, and other methods
    // test it to tell filling from use.
    settingsShown = false;
    needSettings = true;
    DeviceRecord& d = Devices.at(static_cast<size_t>(DeviceNo));
    Core::InvalidateSettings(DeviceNo);
    d.RefreshRequest = -1;
    // The copy stops at the shorter of the two lists, so capabilities the record does not hold
    // keep their previous value.
    for (size_t i = 0; i < deviceCapabilities.size() && i < d.Capabilities.size(); ++i)
        deviceCapabilities[i] = static_cast<uint8_t>(d.Capabilities[i]);
    FitRelayFrame();
    GDeviceIDLabel[0]->setText(Q(d.DeviceType));
    GDeviceIDLabel[1]->setText(Q(d.DeviceModel));
    pH676Code::ResetSettingsWorkTable(DeviceNo, false);
    InitWindow();
    // Remote mode on while the editor is open, unless the controller's status
    // says remote control is disabled there (the family does not poll the
    // controller's mode; the status word tells it).
    if (pH676Code::State(DeviceNo).RemoteStatus != 2)
        Core::QueueDeviceCommand(DeviceNo, pH676Code::Template::RemoteOn, 0, Variant(d.Password), true);
    Core::RequestAllDeviceData(DeviceNo);
    FinishOpening();
}

SetPH676Form::~SetPH676Form() = default;

void SetPH676Form::BuildPages() {
    QVBoxLayout* layout = BeginPages();
    // The pages keep their design titles in every language.
    AddPage(BuildGeneralPage(), 0, "&General");
    AddPage(BuildChannelPage(), 0, "CH&1 Control");
    // An empty page that the constructor hides. It still takes index 2, so the pages after it keep
    // their numbers; CheckValuesBeforeSet relies on Outputs being page 4.
    AddPage(new QWidget(this), 0, "CH&2 Control");
    AddPage(BuildHoldPage(), 0, "Hol&d Mode");
    AddPage(BuildOutputsPage(), 0, "&Outputs");
    AddPage(BuildInputsPage(), 0, "&Inputs");
    AddPage(BuildCleaningPage(), 0, "Cl&eaning");
    // Print, Cancel and Help are the frame's; Set, Refresh, Save and Load the transfer's.
    AddCommands(layout, {"&Set", "&Refresh", "&Print", "&Cancel", "&Help", "&Save", "&Load"}, CommandTexts676);
    for (int i : {0, 1, 5, 6})
        connect(CmdInstrumentID[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { CmdInstrumentID_Click(i); });
    // These five wait for settings and are enabled by ShowLoadedSettings. Cancel and Help, 3 and
    // 4, stay usable from the start.
    for (int i : {0, 1, 2, 5, 6}) CmdInstrumentID[static_cast<size_t>(i)]->setEnabled(false);
    WireHandlers();
}

// ============================================================ wiring

void SetPH676Form::WireHandlers() {
    // Connects each list of an array to one handler that is told the list's number. Qt sends
    // currentIndexChanged for changes made by code too, so these handlers also run while the pages
    // are blanked or filled.
    auto wireCombos = [this](ControlArray<QComboBox>& a, void (SetPH676Form::*h)(int)) {
        for (auto& [i, c] : a) {
            const int index = i;
            connect(c, &QComboBox::currentIndexChanged, this, [this, h, index] { (this->*h)(index); });
        }
    };
    wireCombos(Ch1Combo, &SetPH676Form::Ch1Combo_Click);
    wireCombos(OCombo, &SetPH676Form::OCombo_Click);
    wireCombos(ICombo, &SetPH676Form::ICombo_Click);
    wireCombos(CLCombo, &SetPH676Form::CLCombo_Click);
    wireCombos(GCombo, &SetPH676Form::GCombo_Click);
    for (auto& [i, c] : Ch1CheckBox) {
        const int index = i;
        connect(c, &QCheckBox::stateChanged, this, [this, index] { Ch1CheckBox_Click(index); });
    }
    for (auto& [i, c] : CLCheckBox) {
        const int index = i;
        connect(c, &QCheckBox::stateChanged, this, [this, index] { CLCheckBox_Click(index); });
    }
    for (auto& [i, c] : OCheckBox) {
        // Check boxes are numbered in steps of five per output, so number 5 gives k = 2 and its
        // state goes to OutputEntry(2, 8).
        const int k = i / 5 + 1;
        connect(c, &QCheckBox::stateChanged, this,
                [this, c = c, k] { Edited(DeviceNo, OutputEntry(k, 8)) = Variant(c->isChecked() ? 1 : 0); });
    }
    connect(HCheckBox[0], &QCheckBox::stateChanged, this,
            [this] { Edited(DeviceNo, 422) = Variant(HCheckBox[0]->isChecked() ? 1 : 0); });
    for (auto& [i, t] : Ch1Time) {
        const int index = i;
        connect(t, &QTimeEdit::timeChanged, this, [this, index] { Ch1Time_Change(index); });
    }
    for (auto& [i, t] : CLTime) {
        const int index = i;
        connect(t, &QTimeEdit::timeChanged, this, [this, index] { CLTime_Change(index); });
    }
    for (auto& [i, s] : G_Slider) {
        const int entry = 53 + i;
        connect(s, &QSlider::valueChanged, this, [this, entry](int v) { Edited(DeviceNo, entry) = Variant(v); });
    }
    // Text boxes have no change handler. The event filter sees them lose focus, and only then is
    // the text checked and stored, so half-typed numbers are not judged.
    auto watch = [this](ControlArray<QLineEdit>& a) {
        for (auto& [i, b] : a) b->installEventFilter(this);
    };
    watch(Ch1Values);
    watch(OValues);
    watch(CLValues);
    // Of the GValues only these two are watched, matching the two numbers that ValidateBox has a
    // rule for.
    GValues[3]->installEventFilter(this);
    GValues[4]->installEventFilter(this);
    HValue->installEventFilter(this);
}

bool SetPH676Form::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        // The selection waits for the next pass of the event loop, because a mouse click that
        // brought the focus would otherwise place the cursor and clear it. Passing the box as
        // context drops the call if the box is destroyed first.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (box && event->type() == QEvent::FocusOut && box->isEnabled() && box->isVisible()) {
        // Refused text brings the focus back, also deferred, since the focus change is still being
        // carried out here. Disabled or hidden boxes are not checked: a box that is disabled while
        // it has the focus loses it too, and must not pull it back.
        if (!ValidateBox(box)) QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

// disableControls comes last so that the selections made by the steps before it are blanked again
// and the window opens without values until the controller's settings arrive.
void SetPH676Form::InitWindow() {
    remoteStatusChanged();
    LoadCaptions();
    SetItems(GCombo[4], {".", ","});
    OCombo[0]->setCurrentIndex(0);
    Ch1Combo[2]->setCurrentIndex(0);
    ClearSetpointParamLists();
    FillRelayFunctionLists();
    disableControls(false);
}

// ============================================================ frame

void SetPH676Form::disableControls(bool fromFile) {
    // Blanking the lists is no choice of the operator's: the probe's mode and
    // unit lists ask nothing until the pages are filled again.
    settingsShown = false;
    auto blankList = [](QComboBox* c) {
        c->setCurrentIndex(-1);
        c->setEnabled(false);
    };
    // Before a reading from the controller the whole general page is blanked. Before a file is
    // shown only list 1 and boxes 3 and 4 are, and the rest of that page keeps its present values.
    if (!fromFile) {
        for (auto& [i, c] : GCheckBox) {
            c->setEnabled(false);
            c->setCheckState(Qt::Unchecked);
        }
        for (auto& [i, c] : GCombo) blankList(c);
        for (auto& [i, b] : GValues) Show(b, Blank, false);
        for (auto& [i, s] : G_Slider) s->setEnabled(false);
        for (auto& [i, p] : G_Picker) {
            p->setDateTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
            p->setEnabled(false);
        }
    } else {
        blankList(GCombo[1]);
        Show(GValues[3], Blank, false);
        Show(GValues[4], Blank, false);
    }
    for (auto& [i, c] : Ch1CheckBox) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (auto& [i, b] : Ch1Values) Show(b, Blank, false);
    for (auto& [i, c] : Ch1Combo) blankList(c);
    for (int i : {4, 9, 21, 25, 26, 27, 28}) SetItems(Ch1Combo[i], {});
    for (int f : {6, 7, 8, 10, 11, 12}) Ch1Frames[f]->setVisible(false);  // a setpoint's mode frames
    Ch1Frames[17]->setVisible(true);
    Ch1Frames[16]->setVisible(false);
    Ch1Frames[0]->setVisible(false);
    probeInfoTab->setVisible(false);
    Ch1Frames[1]->setVisible(true);
    Ch1Frames[2]->setVisible(true);
    for (auto& [i, l] : Ch1Labels)
        if (i <= 5 || (i >= 50 && i <= 53) || (i >= 90 && i <= 115)) l->setVisible(false);
    for (int i : {0, 1, 2, 70, 71, 72, 73, 80, 81, 82, 83, 84, 85, 86}) Ch1Values[i]->setVisible(false);
    for (int i : {0, 9, 10}) Ch1CheckBox[i]->setVisible(false);
    for (int i : {0, 1, 3, 20, 21, 25, 26, 27, 28}) Ch1Combo[i]->setVisible(false);
    // The probe information and calibration lines stay as they are when a file is loaded;
    // otherwise they return to their empty texts.
    if (!fromFile) {
        for (int i = 1; i <= 8; ++i) Ch1ProbeInfo[i]->setText(NoInfo);
        for (int i : {10, 11, 12, 13, 74, 75, 76, 77}) Ch1Labels[i]->setText(NoCalLine);
    }
    for (auto& [i, c] : OCombo) blankList(c);
    for (auto& [i, b] : OValues) Show(b, Blank, false);
    for (auto& [i, c] : OCheckBox) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (auto& [i, c] : ICombo) blankList(c);
    Show(HValue, Blank, false);
    HCheckBox[0]->setChecked(false);
    HCheckBox[0]->setEnabled(false);
    for (auto& [i, c] : CLCombo) blankList(c);
    for (auto& [i, b] : CLValues) Show(b, Blank, false);
    for (auto& [i, c] : CLCheckBox) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (int i = 1; i <= 3; ++i) CLFrames[i]->setVisible(false);
    CLLabels[20]->setText("No external trigger");
}

// Fills the pages once per reading: needSettings is cleared at the start, so further calls do
// nothing until it is set again, for instance by handleNoProbe.
void SetPH676Form::ShowLoadedSettings(bool fromFile) {
    if (!needSettings) return;
    needSettings = false;
    // The rows go first because ShowParamValue sets the parameter names, ranges and number formats
    // that the pages are built on.
    ShowLoadedRows(fromFile);
    // The output selector is of use only with more than two outputs: with 2 it stays disabled,
    // with 3 or 4 it is enabled.
    OCombo[0]->setEnabled(deviceCapabilities[pH676Code::Capability::AnalogOutputs] > 2);
    OCombo[0]->setCurrentIndex(0);
    Ch1Combo[2]->setEnabled(true);
    Ch1Combo[2]->setCurrentIndex(0);
    FillChannelPages();
    FillAnalogOutputs();
    FillInputsPage();
    FillCleaningPage();
    FillRelays();
    // Set also needs remote status 0 and no transaction in progress. The other four buttons are
    // given back in local mode as well.
    if (!isSetting() && pH676Code::State(DeviceNo).RemoteStatus == 0) CmdInstrumentID[0]->setEnabled(true);
    for (int i : {1, 6, 5, 2}) CmdInstrumentID[static_cast<size_t>(i)]->setEnabled(true);
    RefreshControlOutputLabels();
    // Set last, so that code testing this flag still treats the changes made above as filling and
    // not as the operator's choices.
    settingsShown = true;
}

bool SetPH676Form::SettingsLoaded(int) {
    ShowLoadedSettings(false);
    return false;
}

// From a file, only rows whose SetResult is 5 are shown. From the controller, a row is shown if
// its entry has a state and is not yet loaded; ShowParamValue marks it loaded, so a repeated pass
// does not overwrite edits. The ascending order matters, as entry 177 looks at the edited value of
// 176.
void SetPH676Form::ShowLoadedRows(bool fromFile) {
    auto& table = pH676Code::SettingsWorkTable(DeviceNo);
    for (int e = table.FirstEntry(); e <= table.LastEntry(); ++e) {
        const auto& row = table.Row(e);
        if (fromFile) {
            if (row.SetResult == 5) ShowParamValue(e, true);
        } else if (CommandTable[DeviceNo][e].State != 0 && !row.Loaded) {
            ShowParamValue(e, false);
        }
    }
}

// Shows single entries the engine has marked as changed. The group mark is tested first to spare
// the walk over the setup entries. Unlike ShowLoadedRows it does not look at Loaded, so a changed
// entry replaces the edited value with the controller's.
void SetPH676Form::LoadInformation() {
    if (!Core::IsGroupChanged(DeviceNo, 3)) return;
    for (int e = pH676Code::FirstSetupEntry; e <= pH676Code::LastSetupEntry; ++e)
        if (Core::IsEntryChanged(DeviceNo, e)) ShowParamValue(e, false);
}

void SetPH676Form::EnableSet(bool enabled) {
    // The engine's status step disables Set while reading; enabling is this window's.
    if (!enabled) CmdInstrumentID[0]->setEnabled(false);
}

void SetPH676Form::SetStatus(const std::string& caption, int foreColour) {
    // Once the settings are shown, the status line says why Set stays disabled
    // when the controller is not in remote mode.
    const char* note = nullptr;
    const uint8_t remote = pH676Code::State(DeviceNo).RemoteStatus;
    // In local mode the note appears only after a remote request was refused; with remote control
    // disabled it appears as soon as the settings are shown.
    if (settingsShown && remote == 1 && pH676Code::State(DeviceNo).remoteRefused) note = RemoteRefusedNote;
    if (settingsShown && remote == 2) note = RemoteDisabledNote;
    SettingsEditorFrame::SetStatus(note ? caption + " - " + note : caption, foreColour);
    // A close requested during a write is carried out here: reject and closeEvent only set
    // closeWanted_, and the first status update after the write has ended closes the window.
    if (closeWanted_ && !WriteUnderWay()) close();
}

// Brings the title, the Set button, the remote check box and the two lists of UpdateDOModeCombos
// into line with the controller's remote status. Statuses other than 0, 1 and 2 leave the first
// three unchanged.
void SetPH676Form::remoteStatusChanged() {
    const uint8_t status = pH676Code::State(DeviceNo).RemoteStatus;
    // The model's name, then "Settings": the editors' shared title text names
    // another model.
    std::string caption = LanguageTexts(Txt::Device) + " " + std::to_string(DeviceNo) + " - " +
                          Global::GetModelName(Devices.at(static_cast<size_t>(DeviceNo)).DeviceType) +
                          " - Settings - ";
    switch (status) {
    case 0:
        setWindowTitle(Q(caption + LanguageTexts(Txt::RemoteMode)));
        // The buttons return only if Set was disabled, no transaction is in progress and the
        // settings have been read. Without the last test a status answer would enable Set on blank
        // pages.
        if (!CmdInstrumentID[0]->isEnabled() && !isSetting() && !needSettings) EnableCommandButtons(true);
        GCheckBox[1]->setCheckState(Qt::Checked);
        break;
    case 1:
        setWindowTitle(Q(caption + LanguageTexts(Txt::LocalMode)));
        CmdInstrumentID[0]->setEnabled(false);
        GCheckBox[1]->setCheckState(Qt::PartiallyChecked);
        break;
    case 2:
        setWindowTitle(Q(caption + LanguageTexts(Txt::LocalMode) + " - " + LanguageTexts(Txt::RemoteControlDisabled)));
        CmdInstrumentID[0]->setEnabled(false);
        GCheckBox[1]->setCheckState(Qt::Unchecked);
        break;
    default: break;
    }
    UpdateDOModeCombos();
}

void SetPH676Form::UpdateDOModeCombos() {
    const uint8_t status = pH676Code::State(DeviceNo).RemoteStatus;
    if (status == 0) {
        Ch1Combo[20]->setEnabled(true);
        // Remote mode alone does not free the unit list; IsDOUnitFixed can still hold it back.
        Ch1Combo[21]->setEnabled(!IsDOUnitFixed());
    } else if (status == 1 || status == 2) {
        Ch1Combo[20]->setEnabled(false);
        Ch1Combo[21]->setEnabled(false);
    }
}

// The unit counts as free only for a DO probe with its settings shown and an edited value of 1 in
// the constant of type 10. Anything else, including a missing constant, counts as fixed.
bool SetPH676Form::IsDOUnitFixed() const {
    if (ProbeType(DeviceNo) != ProbeDO || !settingsShown) return true;
    const int n = getProbeConstantIdx(10);
    return n < 0 || Edited(DeviceNo, n + ConstantValue).ToDouble(-1) != 1;
}

void SetPH676Form::handleNoProbe() {
    settingsShown = false;
    // The pages wait for the new probe's settings: until they are read again no
    // status answer gives Set, Refresh, Print, Save and Load back.
    needSettings = true;
    transfer.handleNoProbe();
}

void SetPH676Form::doRefresh() { transfer.doRefresh(); }

void SetPH676Form::EnableCommandButtons(bool enabled) {
    for (int i : {0, 1, 6, 5, 2}) CmdInstrumentID[static_cast<size_t>(i)]->setEnabled(enabled);
}

// Entries 187 to 189 belong to check boxes 9 to 11, so entry 188 asks box 10. Entries outside that
// range have no box and count as ticked.
bool SetPH676Form::ScheduleTimeTicked(int entry) const {
    const int i = entry - 187;
    return i < 0 || i > 2 || CLCheckBox.at(9 + i)->isChecked();
}

// The transaction's steps and answers are the transfer's.
void SetPH676Form::doSave() { transfer.doSave(); }
void SetPH676Form::doDOprobeChange() { transfer.doDOprobeChange(); }
void SetPH676Form::doECprobeChange() { transfer.doECprobeChange(); }
void SetPH676Form::handle_SAV_ACK() { transfer.handle_SAV_ACK(); }
void SetPH676Form::handle_SAV_error(std::string& answer) { transfer.handle_SAV_error(answer); }
void SetPH676Form::handleDOprobeChangeSavOK() { transfer.handleDOprobeChangeSavOK(); }
void SetPH676Form::handleECprobeChangeSavOK() { transfer.handleECprobeChangeSavOK(); }
void SetPH676Form::FillSettingsReport() { pH676Code::PutPHSettings(DeviceNo); }
int SetPH676Form::ReportFailureStyle() const { return Platform::MbOkOnly; }

bool SetPH676Form::CheckValuesBeforeSet() {
    // A tracking output whose parameter is none the list offers (the instrument's
    // code 5, or a parameter the probe lacks) would send an empty option text.
    const int outputs = std::min<int>(deviceCapabilities[pH676Code::Capability::AnalogOutputs], 4);
    // The number of outputs comes from the device's capabilities but is capped at 4. Field 0 of an
    // output is its mode, with 1 for tracking, and field 2 its parameter. If the list offers three
    // parameters, 0 to 2 pass and code 5 stops the Set.
    for (int k = 1; k <= outputs; ++k) {
        const int p = AsInt(Edited(DeviceNo, OutputEntry(k, 2)));
        if (AsInt(Edited(DeviceNo, OutputEntry(k, 0))) == 1 && (p < 0 || p >= OCombo[AnalogOutput(k).param]->count())) {
            Platform::MsgBox("Analog Output " + std::to_string(k) +
                                 ": its parameter is none the probe offers.\r\nChoose its parameter and try again.",
                             Platform::MbExclamation, "We can not SET this values !");
            // Opens the Outputs page, so the operator sees the list to correct. The index counts
            // the hidden CH2 page.
            SSTabDevice->setCurrentIndex(4);
            return false;
        }
    }
    // The temperature alarms are judged together with their on and off boxes just before a Set,
    // because ValidateBox looks at one value at a time.
    const auto problem =
        TemperatureAlarmProblem(DeviceNo, Ch1CheckBox[5]->isChecked(), Ch1CheckBox[6]->isChecked(), tempParamName);
    if (!problem) return true;
    Platform::MsgBox(*problem, Platform::MbExclamation, "We can not SET this values !");
    return false;
}

void SetPH676Form::CmdInstrumentID_Click(int index) {
    QApplication::restoreOverrideCursor();
    switch (index) {
    case 0: {
        // The order matters: first whether there is anything to send, then whether the values fit
        // together, and only then the transaction starts. Either test ends with a message and
        // nothing sent.
        if (!HasChangedSettings()) {
            Platform::MsgBox("None of the values have changed. There is nothing to set.", Platform::MbExclamation,
                             "Nothing new to set");
            return;
        }
        if (!CheckValuesBeforeSet()) return;
        transfer.StartTransaction();
        break;
    }
    case 1: doRefresh(); break;
    case 2: CmdPrint(); break;
    // Goes through closeEvent, so Cancel is held back during a write just like the window's own
    // close button.
    case 3: close(); break;
    case 4: CmdHelp(); break;
    case 5: transfer.SaveSettingsFile(); break;
    case 6: transfer.LoadSettingsFile(); break;
    default: break;
    }
}

// True while a transfer is pending, or while a started write has been neither acknowledged,
// refused nor aborted. The second case also needs the device to be answering, so that a lost
// controller does not keep the window open through it.
bool SetPH676Form::WriteUnderWay() const {
    const PH676Family::TransactionState& t = PH676Family::Transaction(DeviceNo);
    if (SettingsTransferPending != 0) return true;
    const bool answered = t.SaveAcknowledged != 0 || t.SaveRefused != 0 || t.Aborted != 0;
    return isSetting() && t.WriteTransaction != 0 && !answered &&
           Devices.at(static_cast<size_t>(DeviceNo)).Answering != 0;
}

// Escape ends a dialog through reject without a close event of its own, so the test for a running
// write is needed here as well as in closeEvent.
void SetPH676Form::reject() {
    // A write under way is never cut short: the window closes once it ended.
    if (WriteUnderWay()) {
        closeWanted_ = true;
        return;
    }
    Unload();
    SettingsEditorFrame::reject();
}

void SetPH676Form::closeEvent(QCloseEvent* event) {
    if (WriteUnderWay()) {
        closeWanted_ = true;
        // Ignoring the event keeps the window open; closeWanted_ remembers the wish until
        // SetStatus can fulfil it.
        event->ignore();
        return;
    }
    Unload();
    SettingsEditorFrame::closeEvent(event);
}

void SetPH676Form::Unload() {
    // Both ways of closing call this and one may lead into the other, so the flag makes sure that
    // the link is dropped and RemoteOff queued only once.
    if (unloaded_) return;
    unloaded_ = true;
    DeviceLinks[DeviceNo].Unconnect();
    Core::QueueDeviceCommand(DeviceNo, pH676Code::Template::RemoteOff, 0,
                             Variant(Devices.at(static_cast<size_t>(DeviceNo)).Password), true);
}

// ============================================================ showing values

void SetPH676Form::Show(QLineEdit* box, const std::string& text, bool enabled) {
    box->setText(Q(text));
    box->setEnabled(enabled);
}

// Copies one entry into its work row and then onto its control, or into the member that keeps it,
// such as a range limit or a unit.
void SetPH676Form::ShowParamValue(int entry, bool fromFile) {
    auto& row = pH676Code::SettingsWorkTable(DeviceNo).Row(entry);
    row.Loaded = true;
    if (!fromFile) {
        // A controller value resets both columns, so the entry no longer differs from the
        // controller. A file value replaces only the edited column and leaves the controller's
        // value beside it for comparison.
        row.ControllerValue = CommandTable[DeviceNo][entry].Value;
        row.EditedValue = row.ControllerValue;
    } else {
        row.EditedValue = Variant(row.FileValue);
    }
    const Variant& v = row.EditedValue;
    const std::string text = v.ToText();
    auto select = [&](QComboBox* c) { c->setCurrentIndex(AsInt(v)); };
    auto check = [&](QCheckBox* c) { c->setChecked(AsInt(v, 0) != 0); };
    // The probe information the entry holds, shown in the frame and on the EC probe's tab.
    auto probeInfo = [&](int ProbeInfoLabels::*label) {
        // The same text goes to two places, the probe frame and the EC probe's tab, so whichever
        // is visible is up to date.
        for (const ProbeInfoLabels& labels : {ProbeFrameInfo, ECProbeTabInfo})
            Ch1ProbeInfo[labels.*label]->setText(Q(text));
    };
    // The unit of a parameter beside its two alarm values.
    auto alarmUnits = [&](const AlarmControls& a) {
        Ch1ParamUnit[a.highUnit]->setText(Q(text)), Ch1ParamUnit[a.lowUnit]->setText(Q(text));
    };
    switch (entry) {
    case 48: GDeviceIDLabel[2]->setText(Q(text)); break;
    case 49: probeInfo(&ProbeInfoLabels::factoryCal); break;
    case 51: GDeviceIDLabel[5]->setText(Q(text)); break;
    case 52: select(GCombo[1]), GCombo[1]->setEnabled(true); break;
    case 53: case 54: G_Slider[entry - 53]->setValue(AsInt(v, 0)); break;
    case 55: case 56: check(GCheckBox[entry - 53]); break;
    case 57:
        select(GCombo[4]);
        // Read back from the list, so the selection above must be made first.
        decimalSeparator = S(GCombo[4]->currentText());
        break;
    case 58: select(GCombo[5]); break;
    case 59: case 60: Show(GValues[entry - 56], text, true); break;
    case 61: GDeviceIDLabel[4]->setText(Q(Formatted(v.ToDouble(0), "0000"))); break;
    case 62: GValues[2]->setText(Q(Formatted(v.ToDouble(0), "00"))); break;
    case 63: select(GCombo[0]); break;
    case 64: select(GCombo[2]); break;
    case 65: select(GCombo[3]); break;
    case 176: case 178: select(ICombo[entry - 176]); break;
    case 177: case 179:
        // The second list of each pair is filled only if the entry before it is above 0; otherwise
        // it stays blank. That entry must therefore have been shown already.
        if (Edited(DeviceNo, entry - 1).ToDouble(0) > 0) select(ICombo[entry - 176]);
        break;
    case 180: case 181: case 182: {
        // Day, month and year are separate entries, each replacing its own part of the date
        // already in the picker.
        QDate d = G_Picker[0]->date();
        const int n = AsInt(v, 1);
        if (entry == 180) d.setDate(d.year(), d.month(), n);
        // The day is cut to the length of the new month, or the date would be invalid and be
        // dropped below: day 31 with month 4 becomes day 30.
        if (entry == 181) d.setDate(d.year(), n, std::min(d.day(), QDate(d.year(), n, 1).daysInMonth()));
        if (entry == 182) d.setDate(n, d.month(), d.day());
        if (d.isValid()) G_Picker[0]->setDate(d);
        break;
    }
    case 183:
        // The text holds hours and minutes as four digits: "0830" gives 08:30. Shorter text leaves
        // the picker unchanged.
        if (text.size() >= 4) G_Picker[1]->setTime(QTime(std::atoi(text.substr(0, 2).c_str()),
                                                         std::atoi(text.substr(2, 2).c_str())));
        break;
    case 187: case 188: case 189: {
        // 2500 stands for a time that is not used, and is also the fallback for an unreadable
        // value. Other numbers are hours times 100 plus minutes: 1430 gives 1430 / 100 = 14 and
        // 1430 % 100 = 30. The remainders by 24 and 60 keep the time valid, so 2400 shows as
        // 00:00.
        const int i = entry - 187, n = AsInt(v, 2500);
        if (n != 2500) {
            CLTime[i]->setTime(QTime(n / 100 % 24, n % 100 % 60));
            CLCheckBox[9 + i]->setChecked(true);
            CLTime[i]->setEnabled(true);
        } else {
            CLTime[i]->setTime(QTime(0, 0));
            CLCheckBox[9 + i]->setChecked(false);
        }
        break;
    }
    case 190: case 191: case 192: case 193: case 194: case 195: case 196: check(CLCheckBox[entry - 188]); break;
    case 205: probeInfo(&ProbeInfoLabels::model); break;
    case 207: probeInfo(&ProbeInfoLabels::serialNo); break;
    case 208: probeInfo(&ProbeInfoLabels::firmware); break;
    case 209: mainParamName = text; break;
    case 215: tempParamName = text; break;
    case 221: aux1ParamName = text; break;
    case 210: mainParamMin = v.ToDouble(0); break;
    case 211: mainParamMax = v.ToDouble(0); break;
    case 216: tempParamMin = v.ToDouble(0); break;
    case 217: tempParamMax = v.ToDouble(0); break;
    case 222: aux1ParamMin = v.ToDouble(0); break;
    case 223: aux1ParamMax = v.ToDouble(0); break;
    case 212:
        mainParamUnit = text;
        alarmUnits(Alarm(0));
        break;
    case 218:
        tempParamUnit = text;
        alarmUnits(Alarm(1));
        break;
    case 224: aux1ParamUnit = text; break;
    case 418: case 419: case 420: case 421:
        for (const auto& lines : {ProbeFrameCalibration, ECProbeTabCalibration})
            Ch1Labels[lines.at(static_cast<size_t>(entry - 418))]->setText(Q(text));
        break;
    case 422:
        HCheckBox[0]->setEnabled(true);
        HCheckBox[0]->setChecked(AsInt(v, 0) != 0);
        break;
    case 423: Show(HValue, text, true); break;
    default: break;
    }
    // The resolutions give the readings' number formats.
    if (entry == pH676Code::ResolutionEntry(Reading::Primary)) mainParamFormat = FormatForResolution(v, mainParamFormat);
    if (entry == pH676Code::ResolutionEntry(Reading::Temperature))
        tempParamFormat = FormatForResolution(v, tempParamFormat);
    if (entry == pH676Code::ResolutionEntry(Reading::Aux1)) aux1ParamFormat = FormatForResolution(v, aux1ParamFormat);
}

// Takes the resolution from the controller's value, not from an edited one.
double SetPH676Form::Res(Reading r) const { return Controller(DeviceNo, pH676Code::ResolutionEntry(r)).ToDouble(0); }

// The limits and resolutions are read straight from the device's table, but the formats are
// members that ShowParamValue sets, so the resolution entries must have been shown before.
ProbeRanges SetPH676Form::Ranges() const {
    ProbeRanges r;
    r.probeType = ProbeType(DeviceNo);
    r.main = {TableValue(DeviceNo, 210).ToDouble(0), TableValue(DeviceNo, 211).ToDouble(0),
              TableValue(DeviceNo, pH676Code::ResolutionEntry(Reading::Primary)).ToDouble(0), mainParamFormat};
    r.temperature = {TableValue(DeviceNo, 216).ToDouble(0), TableValue(DeviceNo, 217).ToDouble(0),
                     TableValue(DeviceNo, pH676Code::ResolutionEntry(Reading::Temperature)).ToDouble(0),
                     tempParamFormat};
    return r;
}

// The position is the parameter's index: 0 main, 1 temperature, 2 aux1. The limits are the members
// filled from entries 210 to 223, and the third field, where Ranges puts the resolution, is left
// at 0.
std::array<ParameterRange, 3> SetPH676Form::OutputRanges() const {
    return {ParameterRange{mainParamMin, mainParamMax, 0, mainParamFormat},
            ParameterRange{tempParamMin, tempParamMax, 0, tempParamFormat},
            ParameterRange{aux1ParamMin, aux1ParamMax, 0, aux1ParamFormat}};
}
