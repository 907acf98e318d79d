#pragma once
// How a KV 676 device takes its answers: the check and store of every data
// answer (valid), what the status and alarm words set off (the remote-editing
// state, the missing or changed probe, the probe information read again), the
// display image and its counters, the probe information that completes
// (checkProbeInit), the display laid out for the probe and its message lines,
// and the answers to the set and save commands of an edit transaction
// (specialValidation), which it records in the editor's work table.
#include <cstdint>
#include <string>

#include "engine/Variant.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/K676Views.h"

namespace pH676Code {

// valid: checks the answer for the entry and, with update, stores it; true
// when it is accepted. pValue may be rewritten (the alarm word as a number,
// the decimal separator of a number).
bool Valid(int paramIndex, std::string& pValue, int device, bool update);

// When the 29 probe entries are all valid and free of error: readings polled,
// display laid out for the probe kind, probeParamsLoaded, message lines, and a
// pending settings reload carried out when the editor is open.
void checkProbeInit(int device);

// The display image answer: 1024 bytes and their checksum byte (the two's
// complement of their sum). With a good checksum and the keypad open the
// complemented bytes are stored in entry 10; the image counts as good only
// when it is complete (1025 characters or more).
bool CheckLCDImage(const std::string& text, int device, int paramIndex);

// The layout of the display for the probe kind (entry 206): the options
// dialog told, the device window's labels set, the readings group marked.
void SetLcdLayoutForProbe(int device);
// The three message lines from word B and the probe state.
void UpdateLcdMessages(int device);
MessageLines676 MessageLines(int device);
DisplayLabels676 LayoutForProbe(int device);

// The probe-change flags of a transfer (measure mode, measure unit).
struct ProbeChangeFlags {
    int16_t mode = 0, unit = 0;
    bool Any() const { return mode != 0 || unit != 0; }
};
ProbeChangeFlags& DOProbeChangePending();
ProbeChangeFlags& ECProbeChangePending();


// The answer to a SET or SAV of the transaction (the engine's LastAnswer);
// true when dealt with, false for any other answer.
bool SpecialValidation(int device);

// The transfer stopped short (the probe went away or changed): nothing more is
// sent and the save is never queued.
void AbortTransfer(int device);

}  // namespace pH676Code
