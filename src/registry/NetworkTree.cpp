/*
 * Draws the locations, and the devices of one of them, as a flat outline and fills TreeNodes in
 * parallel, so that a row number can be turned back into a location, device or kind. Build does
 * the drawing for ShowLocationTree, RefreshNetworkTree and SelectLocation; of these only
 * SelectLocation loads the device table from the database, the others draw from memory. The index
 * in TreeNodes, the entry's Row and the outline row are the same number, and the queries and
 * collapse functions rely on that. While no outline is registered, nothing is drawn.
 */
#include "registry/NetworkTree.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "platform/StateRegistry.h"
#include "registry/DeviceRecord.h"
#include "registry/LocationTable.h"
#include "registry/NetworkTable.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "registry/WindowRegistry.h"
#include "platform/TextHelpers.h"

std::array<TreeNode, MaxTreeNodes + 1> TreeNodes{};
std::string DialNumber;
std::string SelectedLocationPhone;
std::string SelectedLocationAddress;
std::string MasterDevicePassword;

namespace Registry {
int16_t NetWindowLoaded = 0;
int16_t SelectedDevice = 0;
}  // namespace Registry

namespace Registry {
namespace {
OutlineControl* networkOutline = nullptr;  // the network window's tree
}  // namespace

// The pointer is kept without ownership: the window must pass null before its outline goes away,
// and the functions here then return early.
void SetNetworkOutline(OutlineControl* outline) { networkOutline = outline; }

int SelectedTreeRow() {
    OutlineControl* o = NetworkOutline();
    const int row = o ? o->ListIndex() : -1;
    return row < 0 ? 0 : row;
}

int16_t SelectedTreeDevice() {
    const int row = SelectedTreeRow();
    // A location row keeps its location's slot where device rows keep the
    // device: it names no device, so the device commands leave it alone.
    const bool locationRow = row <= MaxTreeNodes &&
                             Global::NetTreeQuery(KindOfRow, row) == static_cast<int16_t>(TreeNodeKind::Location);
    // Without the test above, the row of location slot 4 would be taken for device 4, since its
    // entry holds 4 in DeviceNo. The bound on row also keeps the kind query from throwing.
    const int16_t d = locationRow ? NotFound : Global::NetTreeQuery(DeviceOfRow, row);
    SelectedDevice = d;
    return d;
}
OutlineControl* NetworkOutline() { return networkOutline; }
}  // namespace Registry

namespace {

enum TextNo { TextDevice = 6, TextDisabled = 508, TextView = 509, TextGraph = 510, TextOptions = 511, TextSettings = 512 };

// The texts are fetched once per build; child[c] belongs to the kind numbered 2 + c, so the order
// view, graph, options, settings is fixed.
struct RowTexts {
    std::string devicePrefix;
    std::string disabledMark;
    std::string child[4];
};

RowTexts LoadRowTexts() {
    RowTexts t;
    t.devicePrefix = LanguageTexts(TextDevice) + " ";
    t.disabledMark = " " + LanguageTexts(TextDisabled) + " ";
    const int numbers[4] = {TextView, TextGraph, TextOptions, TextSettings};
    for (int i = 0; i < 4; ++i) t.child[i] = " " + LanguageTexts(numbers[i]) + " ";
    return t;
}

// A row above 320 throws std::out_of_range from at(). WindowHandle and Expanded are not written,
// so they keep their values through a rebuild.
void WriteEntry(int row, int16_t location, int16_t device, int16_t level, TreeNodeKind kind, const std::string& text) {
    TreeNode& n = TreeNodes.at(static_cast<size_t>(row));
    n.Row = static_cast<int16_t>(row);
    n.Location = location;
    n.DeviceNo = device;
    n.Level = level;
    n.Kind = kind;
    n.Text = text;
}

// Appends five rows per configured device (-1 is true): a device at row 3 has its children at rows
// 4 to 7.
void AddDeviceRows(OutlineControl& o, const RowTexts& t, int16_t location) {
    bool leafPictureSet = false;
    for (int j = 1; j <= MaxDevices; ++j) {
        const DeviceRecord& d = Devices[j];
        if (d.Configured != -1) continue;
        const bool enabled = d.Enabled == -1;
        const std::string entryText = t.devicePrefix + std::to_string(j);
        o.AddItem(enabled ? entryText : entryText + t.disabledMark);
        int row = o.ListCount() - 1;
        o.SetIndent(row, 2);
        o.SetPictureType(row, OutlineControl::Closed);
        // The entry gets the text without the disabled mark, so the text queries work with the
        // bare device name even when the outline shows the mark.
        WriteEntry(row, location, static_cast<int16_t>(j), 2, TreeNodeKind::Device, entryText);
        for (int c = 0; c < 4; ++c) {
            o.AddItem(t.child[c]);
            row = o.ListCount() - 1;
            o.SetIndent(row, 3);
            o.SetPictureType(row, OutlineControl::Leaf);
            if (!leafPictureSet) {
                o.SetLeafPicture();
                leafPictureSet = true;
            }
            WriteEntry(row, location, static_cast<int16_t>(j), 3, static_cast<TreeNodeKind>(2 + c), t.child[c]);
        }
        WindowEntry& w = WindowEntries[j];
        w.DeviceNo = static_cast<int16_t>(j);
        // After the child loop, row is still the last child added, row 7 for a device at row 3.
        w.TreeRow = static_cast<int16_t>(row);  // the settings row
        w.WindowHandle = 0;
        w.Title = LanguageTexts(TextDevice) + "  " + TextHelpers::TwoDigits(j) + (enabled ? "" : t.disabledMark);
    }
}

// Reads Devices, so the location's network must be loaded first. 100 is tested before the range
// because it lies outside 0..31; when two slots share the address, the lower slot's password is
// returned.
std::string MasterPasswordOf(int16_t masterNo) {
    if (masterNo == 100) return "xxxx";
    if (masterNo < 0 || masterNo > 31) return "----";
    for (int j = 1; j <= MaxDevices; ++j)
        if (Devices[j].Address == masterNo) return std::to_string(Devices[j].Password);
    return "----";
}

// An empty phone gives "----" in DialNumber but stays empty in SelectedLocationPhone.
void SelectedLocationGlobals(const LocationRecord& l) {
    DialNumber = l.Phone.empty() ? "----" : l.Phone;
    SelectedLocationAddress = l.Address;
    SelectedLocationPhone = l.Phone;
    MasterDevicePassword = MasterPasswordOf(l.MasterNo);
}

// Builds the outline: the location rows and, under the row of slot `location`,
// the devices of Devices (loaded first when `select` is set).
void Build(int16_t location, bool select, int16_t expand) {
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return;
    // The selected row is selected again after the rebuild when the new outline
    // has a row of the same kind, location and device: the commands of the
    // main window keep acting on the device the operator chose.
    const int selectedRow = o->ListIndex();
    // A copy, not a reference, because the build below overwrites the entries of TreeNodes.
    std::optional<TreeNode> selected;
    if (selectedRow >= 0 && selectedRow < o->ListCount() && selectedRow <= MaxTreeNodes)
        selected = TreeNodes[static_cast<size_t>(selectedRow)];
    const RowTexts t = LoadRowTexts();
    o->Clear();
    o->Repaint();
    int locationRow = -1;
    // Slot 1 is never drawn, so a location of 0 or 1 gives location rows without devices.
    for (int i = 2; i <= MaxLocationSlots; ++i) {
        const LocationRecord& l = Locations[i];
        if (l.Name.empty()) continue;
        o->AddItem(l.Name);
        const int row = o->ListCount() - 1;
        o->SetIndent(row, 1);
        o->SetPictureType(row, OutlineControl::Closed);
        WriteEntry(row, static_cast<int16_t>(i), static_cast<int16_t>(i), 1, TreeNodeKind::Location, l.Name);
        if (i != location) continue;
        locationRow = row;
        if (select) {
            // The order matters: loading fills only as many slots as there are rows, so the reset
            // removes the previous location's devices from the rest, and the master password is
            // looked up in the devices just loaded.
            Core::ResetDeviceTable();
            Global::LoadNetworkFromDB(l.Name);
            SelectedLocationGlobals(l);
        }
        AddDeviceRows(*o, t, static_cast<int16_t>(i));
    }
    if (expand != 0 && !Locations[2].Name.empty() && locationRow >= 0) o->SetExpanded(locationRow, true);
    if (!selected) return;
    // The search stops at the new ListCount because later entries may remain from a longer,
    // earlier build. If the device is no longer drawn, no row is selected again.
    for (int row = 0; row < o->ListCount() && row <= MaxTreeNodes; ++row) {
        const TreeNode& n = TreeNodes[static_cast<size_t>(row)];
        if (n.Kind == selected->Kind && n.Location == selected->Location && n.DeviceNo == selected->DeviceNo) {
            o->SetListIndex(row);
            return;
        }
    }
}

}  // namespace

namespace Global {

void ShowLocationTree() {
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return;
    Build(0, false, 0);
    // Drops the selection that Build may have restored.
    if (o->ListCount() > 0) o->SetListIndex(-1);
}

void RefreshNetworkTree(int16_t location, int16_t expand) {
    OutlineControl* o = Registry::NetworkOutline();
    if (!o || !o->WindowVisible()) return;
    // A database that cannot be written was told at start; the tree is drawn
    // from the devices as they are without a notice at every refresh.
    if (!DatabaseReadOnlySinceStart()) SaveNetworkToDB();
    // With select false the devices in memory are not reloaded, so they are drawn even if the save
    // failed.
    Build(location, false, expand);
}

void SelectLocation(int16_t row, int16_t expand) {
    OutlineControl* o = Registry::NetworkOutline();
    if (!o || !o->WindowVisible()) return;
    // Looked up before Build rewrites the entries. Device and child rows carry their location too,
    // so any of them reloads it.
    const int16_t location = NetTreeQuery(LocationOfRow, row);
    Build(location, true, expand);
}

// Kinds are read by index, the other selectors scan and return the first match. Unwritten entries
// have Row 0 and DeviceNo 0, so asking an empty table for the device of row 0 gives 0, not 255.
int16_t NetTreeQuery(int16_t selector, int32_t key) {
    if (key < 0) return NotFound;
    if (selector == KindOfRow) {
        if (key > MaxTreeNodes) throw std::out_of_range("no tree row " + std::to_string(key));
        return static_cast<int16_t>(TreeNodes[static_cast<size_t>(key)].Kind);
    }
    for (int i = 0; i < MaxTreeNodes; ++i) {
        const TreeNode& n = TreeNodes[i];
        switch (selector) {
        case DeviceOfRow:
            if (n.Row == key) return n.DeviceNo;
            break;
        case RowOfWindow:
            if (n.WindowHandle == key) return static_cast<int16_t>(i);
            break;
        case RowOfDevice:
            // Location rows are excluded because their DeviceNo is a slot number. The device row
            // precedes its children, so it is the one found; a disabled device gives 255.
            if (n.DeviceNo == key && n.Kind != TreeNodeKind::Location && key >= 1 && key <= MaxDevices &&
                Devices[key].Enabled == -1)
                return static_cast<int16_t>(i);
            break;
        case LocationOfRow:
            if (n.Row == key) return n.Location;
            break;
        default:
            return NotFound;
        }
    }
    return NotFound;
}

int16_t NetTreeQuery(int16_t selector, const std::string& key) {
    if (selector != LocationOfText) return NotFound;
    for (int i = 0; i < MaxTreeNodes; ++i)
        if (TreeNodes[i].Text == key) return TreeNodes[i].Location;
    return NotFound;
}

// An optional keeps a missing row distinct from an entry with empty text.
std::optional<std::string> NetTreeQueryText(int16_t selector, int32_t key) {
    if (key < 0 || selector != TextOfRow) return std::nullopt;
    for (int i = 0; i < MaxTreeNodes; ++i)
        if (TreeNodes[i].Row == key) return TreeNodes[i].Text;
    return std::nullopt;
}

void CollapseDeviceNode(int32_t windowHandle) {
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return;
    const int16_t r = NetTreeQuery(RowOfWindow, windowHandle);
    if (r == NotFound) return;
    int row = -1;
    if (TreeNodes[r].Kind == TreeNodeKind::Device)
        row = r;
    else if (TreeNodes[r].Kind == TreeNodeKind::DeviceView)
        row = r - 1;
    if (row < 0) return;
    o->SetPictureType(row, OutlineControl::Closed);
    o->SetExpanded(row, false);
}

// Closes each device node whose device window is not open (-1 is open); nodes with an open window
// stay as they are.
void CollapseClosedDeviceNodes() {
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return;
    for (int row = 0; row < o->ListCount(); ++row) {
        if (TreeNodes.at(static_cast<size_t>(row)).Kind != TreeNodeKind::Device) continue;
        const int16_t device = NetTreeQuery(DeviceOfRow, row);
        if (device < 1 || device > MaxDevices) continue;
        if (Devices[device].DeviceWindowOpen != -1) {
            o->SetExpanded(row, false);
            o->SetPictureType(row, OutlineControl::Closed);
        }
    }
}

}  // namespace Global

namespace {

void ResetNetworkTree() {
    // Unlike a rebuild, this also clears the window handles and the entries past the last row.
    TreeNodes = {};
    DialNumber.clear();
    SelectedLocationPhone.clear();
    SelectedLocationAddress.clear();
    MasterDevicePassword.clear();
    Registry::NetWindowLoaded = 0;
    Registry::SelectedDevice = 0;
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetNetworkTree);
// The outline pointer has its own reset, as ResetNetworkTree leaves it in place.
KV_REGISTER_WIRING_RESET([] { Registry::SetNetworkOutline(nullptr); });
