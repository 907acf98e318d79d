/*
 * Provides the common frame of a family's modal settings editor: its entry in the device record,
 * the tab pages, seven command buttons, the status line, printing, help and keyboard handling. The
 * constructor registers the editor with its device, and Unregister takes it out again on closing
 * or destruction. A family builds its window with BeginPages, AddPage and AddCommands, then calls
 * FinishOpening, which needs the buttons and the status line to exist. Buttons are known by their
 * index in CmdInstrumentID, and the tab order, the offline state and the connections all rely on
 * those positions.
 */
#include "families/common/editor/SettingsEditorFrame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include <array>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/Refresh.h"
#include "logs/ReportPrinting.h"
#include "platform/MessageBox.h"
#include "platform/ScreenPlacement.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int ReadingSettings = 1700;  // "Reading settings from the instrument..."
}  // namespace Txt

}  // namespace

SettingsEditorFrame::SettingsEditorFrame(int deviceNo, const std::string& family, int helpContext, QWidget* parent,
                                         bool requestOnOpen)
    : QDialog(parent), HelpContextID(helpContext), family_(family) {
    DeviceNo = deviceNo;
    setModal(true);
    setWindowIcon(QApplication::windowIcon());
    // at() throws for a device number outside the table, before anything is registered; Unregister
    // later uses the same number.
    DeviceRecord& d = Devices.at(static_cast<size_t>(DeviceNo));
    d.SettingsWindow = this;
    d.SettingsWindowOpen = -1;
    d.GroupChanged3 = -1;
    registered_ = true;
    // Without the request the editor is still fully registered; only the read of the device's data
    // is left out.
    if (!requestOnOpen) return;
    d.RefreshRequest = -1;
    Core::RequestAllDeviceData(DeviceNo);
}

SettingsEditorFrame::~SettingsEditorFrame() { Unregister(); }

void SettingsEditorFrame::Unregister() {
    // Closing and destruction both come here, and the second call must do nothing: a closed editor
    // destroyed later would otherwise clear the open flag of a newer editor for the same device.
    if (!registered_) return;
    registered_ = false;
    DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    d.SettingsWindowOpen = 0;
    // Cleared only while it still points here, so that another editor's registration is kept.
    if (d.SettingsWindow == this) d.SettingsWindow = nullptr;
    SettingsTransferPending = 0;
}

void SettingsEditorFrame::closeEvent(QCloseEvent* event) {
    Unregister();
    QDialog::closeEvent(event);
}

QVBoxLayout* SettingsEditorFrame::BeginPages() {
    // The layout is installed on the dialog, which owns it; the caller adds its further rows to
    // the returned column.
    auto* column = new QVBoxLayout(this);
    SSTabDevice = new QTabWidget(this);
    SSTabDevice->setObjectName("SSTabDevice");
    column->addWidget(SSTabDevice);
    return column;
}

void SettingsEditorFrame::AddPage(QWidget* page, int titleText, const QString& title) {
    // addTab returns the new tab's index, which is registered with the text number so that
    // LoadCaptions can reach the tab later.
    captions_.AddTab(SSTabDevice, SSTabDevice->addTab(page, title), titleText);
}

void SettingsEditorFrame::AddCommands(QBoxLayout* layout, const std::array<const char*, 7>& captions,
                                      const std::array<int, 7>& texts) {
    auto* buttons = new QHBoxLayout;
    for (size_t i = 0; i < CmdInstrumentID.size(); ++i) {
        CmdInstrumentID[i] = captions_.Add(new QPushButton(captions[i], this), texts[i]);
        CmdInstrumentID[i]->setObjectName(QString("CmdInstrumentID_%1").arg(i));
        buttons->addWidget(CmdInstrumentID[i]);
    }
    // Only print (2), close (3) and help (4) are connected here; 0, 1, 5 and 6 are left without a
    // handler by this method.
    connect(CmdInstrumentID[2], &QPushButton::clicked, this, &SettingsEditorFrame::CmdPrint);
    connect(CmdInstrumentID[3], &QPushButton::clicked, this, &QDialog::close);
    connect(CmdInstrumentID[4], &QPushButton::clicked, this, &SettingsEditorFrame::CmdHelp);
    // The tab order is set again at each page change. The connection is made only when BeginPages
    // has created the strip before this call.
    if (SSTabDevice) connect(SSTabDevice, &QTabWidget::currentChanged, this, [this] { AdjustTabIndex(); });
    layout->addLayout(buttons);
    StatusBarSSPanel = new StatusPanel(this);
    layout->addWidget(StatusBarSSPanel);
}

void SettingsEditorFrame::LoadCaptions() { captions_.Apply(); }

void SettingsEditorFrame::FinishOpening() {
    StatusBarSSPanel->Show("   " + LanguageTexts(Txt::ReadingSettings), StatusColour::Red);
    // The read the editor has just asked for shows from its first moment: its
    // count, and Set greyed until it is done.
    Global::FollowSettingsRead(DeviceNo);
    // A fifth down and a quarter across the screen, where the editor fits there.
    const QRect area = Platform::ScreenArea(QPoint());
    // The area's own origin is added, which matters on a screen that does not start at 0,0. An
    // area of 1920 by 1080 at the origin gives 480,216.
    Platform::PlaceOnScreen(*this, QPoint(area.left() + area.width() / 4, area.top() + area.height() / 5));
    // Offline, only close (3) and help (4) stay usable. This comes after FollowSettingsRead, so
    // the offline state has the last word on Set in this method.
    if (!WorkOnline)
        for (int i : {0, 1, 2, 5, 6}) CmdInstrumentID[static_cast<size_t>(i)]->setEnabled(false);
}

void SettingsEditorFrame::SetStatus(const std::string& caption, int foreColour) {
    StatusBarSSPanel->Show(caption, foreColour);
}

void SettingsEditorFrame::EnableSet(bool enabled) { CmdInstrumentID[0]->setEnabled(enabled); }

// ---------------------------------------------------------------- commands

void SettingsEditorFrame::CmdPrint() {
    Global::BusyPointer busy;
    const DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    if (d.DeviceWindowOpen == 0 || !d.DeviceWindow) return;
    // Only the family's own live view gives the report its values.
    const Registry::FamilyDescriptor* shown = Registry::FamilyOfModel(d.DeviceWindow->TypeOfDevice);
    // A model that belongs to no family gives null and ends the print like a view of another
    // family, without a message.
    if (!shown || shown->Name != family_) return;
    try {
        FillSettingsReport();
    } catch (const std::exception& e) {
        // A report that could not be filled is told and not printed.
        Platform::MsgBox(e.what(), ReportFailureStyle());
        return;
    }
    SettingCrystalReport.WindowParent = this;
    // The handler runs only if the preview fails, and reads the report's file name at that moment.
    SettingCrystalReport.PreviewErrorHandler = [this](const Platform::ReportError& e) {
        Reports::ShowReportError(e, SettingCrystalReport.ReportFileName, ReportTexts);
    };
    std::string type = Global::GetModelName(d.DeviceType);
    // The sub-type is part of the printed name only in families whose descriptor asks for it.
    if (shown->Windows.NameWithSubType) type += d.DevSubType;
    Reports::PrintSettingsReport(SettingCrystalReport, static_cast<int16_t>(DeviceNo), type,
                                 Global::GetModelVariantText(d.DeviceType, d.DeviceModel), ReportTexts);
}

void SettingsEditorFrame::CmdHelp() { Global::ShowHelpForDialog(this, static_cast<int16_t>(HelpContextID)); }

// ---------------------------------------------------------------- tab order and keys

std::vector<QWidget*> SettingsEditorFrame::ButtonsInTabOrder() const {
    std::vector<QWidget*> order;
    // The order of the focus, not of the indexes: 5 comes first and help (4) last.
    // focusNextPrevChild relies on help being the last one.
    for (int i : {5, 0, 1, 6, 2, 3, 4}) order.push_back(CmdInstrumentID[static_cast<size_t>(i)]);
    return order;
}

void SettingsEditorFrame::AdjustTabIndex() {
    std::vector<QWidget*> order{SSTabDevice};
    const std::vector<QWidget*> buttons = ButtonsInTabOrder();
    order.insert(order.end(), buttons.begin(), buttons.end());
    // setTabOrder places just one widget after another, so the chain is built pair by pair from
    // the tab strip through all seven buttons.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

bool SettingsEditorFrame::focusNextPrevChild(bool next) {
    // Tab from Help, the last button, goes back to the tab strip.
    if (next && focusWidget() == CmdInstrumentID[4]) {
        SSTabDevice->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

void SettingsEditorFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        // F1 ends here; other keys go on to QDialog, which keeps its own handling of Escape and
        // Enter.
        Global::ShowHelpTopic(static_cast<int16_t>(HelpContextID));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SettingsEditorFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate)
        boxTookActivation_ = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    // Activation can arrive before BeginPages has made the strip, hence the null test. The focus
    // is moved with OtherFocusReason, which the field check does not count as an activation
    // change, so the field left is checked as if the operator had left it.
    if (event->type() == QEvent::WindowActivate && SSTabDevice && SSTabDevice->isEnabled()) {
        // The dialog's activation puts the focus on the tab strip (the field
        // left is checked); coming back from a message box it stays put.
        if (!boxTookActivation_) SSTabDevice->setFocus(Qt::OtherFocusReason);
        // The flag holds for one return only; the next deactivation sets it afresh.
        boxTookActivation_ = false;
        AdjustTabIndex();
    }
    return QDialog::event(event);
}
