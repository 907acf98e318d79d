#pragma once
// What the engine calls in parts of the program that register themselves later
// (windows, the modem link, the families). Each hook is a function object that
// the owner installs; an empty one does the documented default.
#include <functional>
#include <string>

namespace EngineHooks {

// Shows the general settings dialog modally (after some port errors).
// Default: nothing.
extern std::function<void()> ShowGenSetForm;

// True while the modem is busy; sending and receiving wait meanwhile.
// Default: false.
extern std::function<bool()> IsModemBusy;

// The value part of a KV 676 set command: the formatted value followed by its
// checksum; may change a numeric value text in place. Default: the engine's own
// rule (Kv676Protocol::BuildSetPayload).
extern std::function<std::string(int device, int templateEntry, int settingEntry, std::string& valueText)>
    BuildSetPayload;

// True when a KV 676 instrument reported a setup change that its settings must
// be read again for. Default: false.
extern std::function<bool(int device)> IsSetupUpdateNeeded676;

}  // namespace EngineHooks
