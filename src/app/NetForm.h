#pragma once
// The network window: a child window of the main window holding the outline of
// locations, their devices and per device its view, graph, options and settings
// rows. A click on a location row selects that site; a double click on a device
// row connects it; the other child rows open the device's graph, options or
// settings.
#include <QWidget>
#include <cstdint>
#include <functional>

class OutlineTree;
class QTreeWidget;
class QTreeWidgetItem;

class NetForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 4;
    static constexpr int WidthTwips = 3000;  // its width along the main window's left edge

    explicit NetForm(QWidget* parent = nullptr);
    ~NetForm() override;

    // The window while it is loaded (null otherwise).
    static NetForm* Instance();

    // Load: registers the outline with the tree model, marks the window loaded
    // and shows the location rows.
    void Form_Load();

    // The row handlers (also called by tests with a flat row number).
    void OutlineDevicesTree_Click(int row);
    void OutlineDevicesTree_DblClick(int row);
    void OutlineDevicesTree_Expand(int row);
    void OutlineDevicesTree_Collapse(int row);

    // Re-initialises the link, the templates and the command table of devices
    // 1..31 after another location was selected.
    static void ReinitialiseLinks();

    // Right button on a location row: this callback shows the location pop-up
    // (set by the main window's menus; nothing when empty).
    std::function<void(int row)> ShowLocationPopup;
    // Double click on a graph row: opens the device's graph (set by the graph
    // code; nothing when empty).
    static std::function<void(int16_t device)> GraphOpener;

    OutlineTree* OutlineDevicesTree;
    QTreeWidget* Tree() const { return tree_; }

private:
    int RowOfItem(QTreeWidgetItem* item) const;

    QTreeWidget* tree_;
};
