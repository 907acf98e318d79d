#pragma once
// Instrument Log Data of the families whose instruments keep a log in pages
// (LogData): the menu entry, the device pop-up's entry and the network tree
// reach the log lots window through the opener a family's descriptor gets
// here. A family enables the download with Enable; its offer rule (which of
// its models keep a log) is its descriptor's InstrumentLogOffered.
#include <cstdint>
#include <functional>
#include <string>

namespace Registry {
struct FamilyDescriptor;
}

namespace InstrumentLog {

// Gives the family the paged download, its opener and the offer rule (null:
// every model of the family keeps a log).
void Enable(Registry::FamilyDescriptor& family, std::function<bool(int16_t device)> offered);
// Whether the device's family keeps a paged log and the device's model offers it.
bool Offered(int16_t device);
// Resets the download under the busy pointer and shows the log lots window
// modally; nothing for a device that offers no log.
void Open(int16_t device, const std::string& captionSuffix);
// The engine's calls into the download and the device windows' transfer lamp;
// the families' registration installs them once.
void Install();

}  // namespace InstrumentLog
