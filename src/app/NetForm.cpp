/*
 * Shows the network tree and turns mouse actions on its rows into program commands. Qt's signals
 * carry tree items, which are first turned into row numbers; the node table then tells what kind
 * of row it is and which device it belongs to. A click on a location may load it, a double click
 * on a device's row connects or opens a dialog, and a right click may bring up the location
 * pop-up. Constructing the window only builds it: Form_Load must follow to register its outline
 * for the rest of the program and fill the tree.
 */
#include "app/NetForm.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/StateRegistry.h"
#include "app/AppState.h"
#include "app/EngineEntry.h"
#include "app/ImgLib.h"
#include "app/MenuCommands.h"
#include "app/MenuOpeners.h"
#include "app/MenuPopups.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "links/ModemLinkState.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"

// May be empty; a double click on a graph row then does nothing.
std::function<void(int16_t device)> NetForm::GraphOpener;
KV_REGISTER_WIRING_RESET([] { NetForm::GraphOpener = nullptr; });

namespace {
// kept across resets: the network window that is open, set and cleared by itself
NetForm* instance = nullptr;
}

NetForm::NetForm(QWidget* parent) : QWidget(parent) {
    setObjectName("NetForm");
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("OutlineDevicesTree");
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    OutlineDevicesTree = new OutlineTree(tree_, this);
    OutlineDevicesTree->SetLeafImage(QIcon(ImgLib::Instance().PictureClipLeaf.at(0)));

    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { OutlineDevicesTree_Click(RowOfItem(item)); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OutlineDevicesTree_DblClick(RowOfItem(item)); });
    connect(tree_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OutlineDevicesTree_Expand(RowOfItem(item)); });
    // The Device menu's items follow the device of the selected row.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [] { Menu::UpdateDeviceMenu(); });
    connect(tree_, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OutlineDevicesTree_Collapse(RowOfItem(item)); });
    // A click on empty space yields row -1 and is ignored. The row is selected first, because the
    // pop-up's commands work on the tree's selected row.
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const int row = RowOfItem(tree_->itemAt(p));
        if (row < 0) return;
        OutlineDevicesTree->SetListIndex(row);
        if (Global::NetTreeQuery(KindOfRow, row) == static_cast<int16_t>(TreeNodeKind::Location) &&
            ShowLocationPopup)
            ShowLocationPopup(row);
    });
}

// Each global is cleared only while it still refers to this window, so destroying an older window
// does not unregister a newer one.
NetForm::~NetForm() {
    if (Registry::NetworkOutline() == OutlineDevicesTree) Registry::SetNetworkOutline(nullptr);
    if (instance == this) {
        instance = nullptr;
        Registry::NetWindowLoaded = 0;
    }
}

NetForm* NetForm::Instance() { return instance; }

// The outline and the loaded flag are set before the tree is shown, so that they are in place when
// ShowLocationTree runs.
void NetForm::Form_Load() {
    instance = this;
    Registry::SetNetworkOutline(OutlineDevicesTree);
    Registry::NetWindowLoaded = -1;
    Global::ShowLocationTree();
}

// Gives -1 for no item, which the row handlers reject with their range checks.
int NetForm::RowOfItem(QTreeWidgetItem* item) const { return item ? OutlineDevicesTree->RowOf(item) : -1; }

void NetForm::ReinitialiseLinks() {
    DeviceLinks.InitAll();
    Init::InitCommandTemplates();
    Init::InitCommandTable();
}

// Rows other than locations only update the Device menu. A location is loaded when no device is
// active, no wait dialog is open and the modem is not in use; otherwise the click has no effect on
// the line.
void NetForm::OutlineDevicesTree_Click(int row) {
    if (row < 0 || row > MaxTreeNodes) return;
    if (Global::NetTreeQuery(KindOfRow, row) != static_cast<int16_t>(TreeNodeKind::Location)) {
        Menu::EnableDeviceMenu();
        return;
    }
    // Loading the location anew resets every device's line and forgets the
    // windows open: while a device is connected, or its window open, even one
    // that does not answer now, the click leaves the line alone.
    for (int n = 1; n <= MaxDevices; ++n)
        if (Devices[n].Answering != 0 || Devices[n].Connected != 0 || Devices[n].DeviceWindowOpen != 0) return;
    if (WaitForm::Current()) return;
    if (CommMode == CommModes::RemoteModem) {
        const int state = ModemState;
        // In remote-modem mode a location may be changed only when no call stands or is being set
        // up. A failed call or a failed hang-up does not block the change.
        if (state != ModemStates::Idle && state != ModemStates::CallFailed && state != ModemStates::HangUpFailed) return;
    }
    Global::SelectLocation(static_cast<int16_t>(row), -1);
    ReinitialiseLinks();
    Menu::EnableDeviceMenu();
}

void NetForm::OutlineDevicesTree_DblClick(int row) {
    if (row < 0 || row > MaxTreeNodes) return;
    const auto kind = static_cast<TreeNodeKind>(Global::NetTreeQuery(KindOfRow, row));
    const int16_t device = Global::NetTreeQuery(DeviceOfRow, row);
    // Rows that belong to no device, such as a location, stop here, before the device table is
    // indexed.
    if (device < 1 || device > MaxDevices) return;
    Registry::SelectedDevice = device;
    const DeviceRecord& d = Devices[device];
    // A model the program does not list goes the same way: identification
    // corrects it once the device answers.
    (void)Global::IsModelInAppConfig(d.DeviceType, d.DeviceModel);
    switch (kind) {
    case TreeNodeKind::Device:
    case TreeNodeKind::DeviceView:
        // Marks this as a single connect, the opposite of what Connect All sets while it runs.
        // Both flags must be set before the connect starts.
        AppState::AskLogFileName = -1;
        AppState::ConnectingAll = 0;
        Menu::ConnectDevice(device, row);
        break;
    case TreeNodeKind::Options:
        Menu::RunOpener(Menu::Opener::Options, device, Menu::TxtTreeSuffix);
        break;
    case TreeNodeKind::Settings:
        Menu::RunOpener(Menu::Opener::Settings, device, Menu::TxtTreeSuffix);
        break;
    case TreeNodeKind::Graph:
        if (GraphOpener) GraphOpener(device);
        break;
    default:
        break;
    }
}

// Keeps the row's state in the node table, where -1 means expanded and 0 collapsed. The row number
// is used directly as the index, hence the check of both bounds.
void NetForm::OutlineDevicesTree_Expand(int row) {
    if (row >= 0 && row <= MaxTreeNodes) TreeNodes[static_cast<size_t>(row)].Expanded = -1;
}

void NetForm::OutlineDevicesTree_Collapse(int row) {
    if (row >= 0 && row <= MaxTreeNodes) TreeNodes[static_cast<size_t>(row)].Expanded = 0;
}
