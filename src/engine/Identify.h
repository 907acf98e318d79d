#pragma once
// Identification of an instrument: the answer to the identification command
// (entry 25), the identity check against the known models, the record and the
// Network row that keep the result, and the protocol trial of a device whose
// protocol is not yet known.
#include <string>

namespace Global {

// Writes the identified model code and variant into the device's Network row
// (first row with InstrumentID = device - 1 and the record's Location) and into
// the record, sets ModelChanged, Version, VersionClass (the firmware's class by
// the family) and, where the text names one, DevSubType. False when no row
// matches, on a database error, or when the family cannot serve the firmware.
bool UpdateDeviceIdentity(int device, const std::string& modelCode, const std::string& variantCode);
// Stops requesting reading 2.
void ClearParamRequest2(int device);

}  // namespace Global

namespace Core {

// The identification text of a device as its line protocol read it (a text
// that is none, or a refusal, is no identification). A connected device that
// had been identified and now names another instrument is reported and
// disconnected; otherwise the protocol that answered becomes the device's, and
// the text is stored in entry 25 and checked (CheckDeviceIdentity).
void HandleIdentification(int device, const std::string& text);
// Checks entry 25 of the device: the model code and variant must be known
// (ApplicationConfig), must be served by the open device window, and must be
// stored. Sets IdentState 1 and queues the after-connect requests, or reports
// the failure, sets IdentState 2 and disconnects the device. A slot that never
// identified (identifiedBefore false) and meets a model, variant or firmware
// the program does not serve is told so; other failures are reported as an
// identification that changed.
bool CheckDeviceIdentity(int device, bool identifiedBefore = true);
// Shows texts 286, 285 (with the device number) and 287 under title 288,
// disconnects the device, closes its log data and unloads its windows.
void ReportIdentityChange(int device);

}  // namespace Core

namespace Trial {

// Before a device of unknown protocol (Commtype 2) is started: Modbus is tried
// first (Commtype 4) with the Modbus identification in template 1. A device
// met during a try of one protocol (Commtype 3 or 4, the other marked
// failed) is asked in both again, from the try's protocol.
void Prepare(int device);
// As Prepare, but a device of unknown protocol is asked in one protocol only
// (native when asked, else Modbus): a device that is not answering yet is asked
// in each protocol by turns, one a try.
void PrepareOne(int device, bool native);
// A no-answer to the identification during a trial: the other protocol is tried
// (Commtype 3 with "MDR", or 4 with the Modbus read) unless it failed already;
// when both failed the device is back to Commtype 2 and unidentified. True when
// the trial handled the no-answer.
bool OnNoAnswer(int device);
// An identification answer arrived: the protocol that answered becomes the
// device's (the one on trial; Modbus for a device of unknown protocol, which
// speaks it first).
void Succeeded(int device);

}  // namespace Trial
