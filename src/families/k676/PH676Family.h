#pragma once
// The KV 676 pH controllers' place in the program (type code "KV676"): their
// descriptor, registered once at start-up, with what the engine asks of the
// family (the settings transaction, the full refresh of its settings). The
// family's windows join it as they are built.
#include <cstdint>
#include <map>

#include "engine/Variant.h"

namespace PH676Family {

void Register();

// The settings transaction of a device (slots 1..31): the save command was
// queued (the transaction is closing), and how the instrument answered the sets
// and the save. Flags hold -1 or 0.
struct TransactionState {
    int16_t WriteTransaction = 0;
    int16_t SaveAcknowledged = 0;
    int16_t SaveRefused = 0;
    int16_t SetsRefused = 0;
    // The probe went away or changed during the transfer: no save follows.
    int16_t Aborted = 0;
    // The settings window's isSetting: a transaction of the window is under
    // way (Set pressed, outcome not in yet); Set stays disabled meanwhile.
    int16_t Setting = 0;
    // The transaction ended without an answer the controller stands by (no
    // acknowledged UPD, or SAV not answered after the retries).
    int16_t Failed = 0;
    // The SAV went unanswered (Failed is set with it): whether the controller
    // saved is told only by the settings read back since.
    int16_t SaveUnconfirmed = 0;
    // A SET of the transaction was refused or never answered.
    int16_t SetNotTaken = 0;
    // The values the controller acknowledged, by entry, as the command table
    // holds them.
    std::map<int, Variant> Acknowledged;
    // The UPD and SAV answers that could not be taken so far.
    int16_t UpdateAttempts = 0;
    int16_t SaveAttempts = 0;
};
TransactionState& Transaction(int device);

// After a save that went unanswered: every SET of the transaction was taken
// and the settings read back since hold each value acknowledged.
bool UnconfirmedSaveHeld(int device);

// Whether the instrument reported a setup change that its settings must be read
// again for (bit 4 of its status word B).
bool IsSetupUpdateNeeded(int device);

}  // namespace PH676Family
