#pragma once
// Instrument Log Data of the KV 671 controllers ("DI671", "FKV55"): the menu
// entry, the device pop-up's entry and the network tree reach the log lots
// window through this opener, which the family's descriptor holds.
#include <cstdint>
#include <string>

namespace InstrumentLog671 {

// Whether the device keeps a log the program can download: every variant but
// the measuring-only 910 before firmware 20.
bool Offered(int16_t device);
// Resets the download under the busy pointer and shows the log lots window
// modally; nothing for a device that offers no log.
void Open(int16_t device, const std::string& captionSuffix);
// The engine's calls into the download and the device windows' transfer lamp
// (the opener is the family descriptor's).
void Register();

}  // namespace InstrumentLog671
