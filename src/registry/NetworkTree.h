#pragma once
// The data model of the network tree: one outline row per location and, under
// the location whose network is loaded, one row per configured device with four
// child rows (device view, graph, options, settings). TreeNodes tells for each
// flat row number its location, device, level and kind.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum class TreeNodeKind : int16_t {
    None = 0,  // an entry no build has written
    Device = 1,
    DeviceView = 2,
    Graph = 3,
    Options = 4,
    Settings = 5,
    Location = 6,
};

struct TreeNode {
    int16_t Row = 0;
    int16_t Location = 0;   // Locations slot
    int16_t DeviceNo = 0;   // device slot; a location row holds its Locations slot
    int16_t Level = 0;      // 1 location, 2 device, 3 child
    TreeNodeKind Kind = TreeNodeKind::None;
    std::string Text;
    int32_t WindowHandle = 0;
    int16_t Expanded = 0;
};

constexpr int MaxTreeNodes = 320;
extern std::array<TreeNode, MaxTreeNodes + 1> TreeNodes;

// The globals of the selected location, written by Global::SelectLocation alone.
extern std::string DialNumber;
extern std::string SelectedLocationPhone;
extern std::string SelectedLocationAddress;
extern std::string MasterDevicePassword;

// The outline control of the network window, by flat row number from 0. A row
// number outside 0..ListCount()-1 throws std::out_of_range.
class OutlineControl {
public:
    enum Picture { Closed = 0, Open = 1, Leaf = 2 };
    virtual ~OutlineControl() = default;
    virtual void Clear() = 0;
    virtual void Repaint() = 0;
    virtual void AddItem(const std::string& text) = 0;  // after the last row
    virtual int ListCount() const = 0;
    virtual std::string List(int row) const = 0;
    virtual int ListIndex() const = 0;  // -1 when no row is current
    virtual void SetListIndex(int row) = 0;
    virtual void SetIndent(int row, int level) = 0;  // 1, 2 or 3
    virtual void SetPictureType(int row, int picture) = 0;
    virtual void SetExpanded(int row, bool expanded) = 0;
    virtual void SetLeafPicture() = 0;  // the picture of leaf rows
    virtual bool WindowVisible() const = 0;  // the network window is shown
};

enum TreeQueryKind : int16_t {
    DeviceOfRow = 10,
    RowOfWindow = 12,
    RowOfDevice = 13,
    KindOfRow = 15,
    LocationOfRow = 16,
    LocationOfText = 17,
    TextOfRow = 19,
};

constexpr int16_t NotFound = 255;

namespace Registry {
// The network window registers its outline while it is loaded (null when unloaded).
void SetNetworkOutline(OutlineControl* outline);
OutlineControl* NetworkOutline();

// -1 while the network window is loaded (the main window sets it).
extern int16_t NetWindowLoaded;
// The device of the tree row last acted on: set by the network window, the
// main window's device commands and every device window when it is activated.
extern int16_t SelectedDevice;

// The tree's selected row, -1 counting as 0.
int SelectedTreeRow();
// The device of the tree's selected row; 255 (NotFound) when the row has no
// device (a location row included). Also sets SelectedDevice.
int16_t SelectedTreeDevice();
}  // namespace Registry

namespace Global {

void ShowLocationTree();
void RefreshNetworkTree(int16_t location, int16_t expand);
void SelectLocation(int16_t row, int16_t expand);

// Selectors 10, 12, 13, 15 (the kind as its number, 0 for none) and 16; 255 when
// nothing matches, for a negative key and for any other selector. Selector 15
// takes rows 0..320 only (std::out_of_range otherwise).
int16_t NetTreeQuery(int16_t selector, int32_t key);
// Selector 17: the location of the first entry whose text equals the key.
int16_t NetTreeQuery(int16_t selector, const std::string& key);
// Selector 19: the text of the entry of the row; no value when none matches.
std::optional<std::string> NetTreeQueryText(int16_t selector, int32_t key);

void CollapseDeviceNode(int32_t windowHandle);
void CollapseClosedDeviceNodes();

}  // namespace Global
