// Open Graphic for one device: the graph of the log that its open device
// window keeps (main window's command and the network tree's graph row).
#pragma once

#include <cstdint>

class QWidget;

namespace Modulo3 {

// fromDeviceRecord: the tree's graph row takes the device values from the
// device record, the menu command from the device window. False when no
// graph was shown (no window or log, no valid work mode, a failed load).
bool OpenDeviceWindowGraph(int16_t device, QWidget* parent, bool fromDeviceRecord = false);

}  // namespace Modulo3
