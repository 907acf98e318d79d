#pragma once
// The program as the operator starts it, for tests worked from the network
// tree: location "Plant" with one configured device in slot 1, the program's
// wiring and English texts, the main window and its network tree. Closed as
// the program closes; the language texts of the other tests come back.
#include <memory>
#include <string>

#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"

namespace TestSupport {

class PlantTree {
public:
    PlantTree();
    ~PlantTree();
    PlantTree(const PlantTree&) = delete;
    PlantTree& operator=(const PlantTree&) = delete;

    // The device of the type (variant `variant`) at the bus address, logging
    // every 6 s; the network window loaded with the location's row selected.
    NetForm* Start(const std::string& type, const std::string& variant, int address);

    // The first tree row of the given kind that belongs to the device; -1 when none.
    static int RowOf(OutlineTree& tree, TreeNodeKind kind, int device);
    // The device's first row of the kind selected and double-clicked, as the
    // operator opens it; false when the tree has no such row.
    static bool DoubleClick(NetForm& net, TreeNodeKind kind, int device);

    std::unique_ptr<MDIDevFrame> frame;

private:
    const std::string savedLanguageFile_, savedLanguageSection_;
};

}  // namespace TestSupport
