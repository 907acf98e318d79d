#pragma once
// Building and queuing the commands of a device: the one builder
// QueueDeviceCommand and the group requests made of it, and the queue clean-ups.
#include <cstdint>
#include <string>

#include "engine/Variant.h"

namespace Core {

// Builds the command of template entry templateEntry (1..40) of the device, with
// parameter code (the command-table entry of a get, set or log page) and value,
// and appends it to the device's high (highPriority) or low queue. Nothing is
// queued for a device that is not configured and enabled, nor for a template of
// type 0.
void QueueDeviceCommand(int device, int templateEntry, int code, const Variant& value, bool highPriority);
// The value field of a set command for the entry of the device, by its line
// protocol.
std::string FormatSetValue(int device, int entry, const Variant& value);

// The first template entry 1..40 of the type, or 0.
int FirstTemplate(int device, int templateType);

void StartDevice(int device);
void RequestMeasurements(int device, bool highPriority);
void RequestStatus(int device, bool highPriority);
void RequestDeviceInfo(int device, bool highPriority);
void RequestAnalyzerValues(int device, bool highPriority);
void RequestAllSettings(int device, bool highPriority);
void RequestMarkedSettings(int device, bool highPriority);
void RequestAllDeviceData(int device);
void RefreshAfterConnect(int device);
// Sends every setting in state 2 (a password before each SET); forgets the
// refusals of the previous Set.
void SendChangedSettings(int device);
// The instrument refused the SET of the entry: noted for the settings status step.
void NoteRefusedSetting(int device, int entry);
bool HasChangedSettings(int device);
void DiscardChangedSettings(int device);
void InvalidateSettings(int device);
void ResendSetting(int device, int code, const Variant& value);
void SendDevicePassword(int device);
void SendFlaggedValueCommands(int device);
void SendKeyCommand(int device, int keyCode);
void SendSpecialCommand(int device, int code);

// Removes from the device's high (-1) or low (0) queue every command whose text
// contains text (for Modbus devices: whose function field contains it, and from
// the high queue also every identification read).
void RemoveQueuedCommands(int device, int highPriority, const std::string& text);
// Empties the transmit queues of every other device.
void ClearOtherDevicesQueues(int device);
// A settings editor closed: the commands it queued (settings reads and writes,
// the password before them, a save, the calibration read) go with it; the
// polling's readings and status, a command on the line and the answers already
// in stay, so that no poll and no due sample is lost with the editor.
void DropEditorCommands(int device);

}  // namespace Core
