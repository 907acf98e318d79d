#pragma once
// What the engine calls in parts of the program that register themselves later
// (windows, the modem link). Each hook is a function object that the owner
// installs; an empty one does the documented default. What a family adds is
// asked of its descriptor (registry/FamilyDescriptor.h).
#include <functional>
#include <string>

namespace EngineHooks {

// Shows the general settings dialog modally (after some port errors).
// Default: nothing.
extern std::function<void()> ShowGenSetForm;

// True while the modem is busy; sending and receiving wait meanwhile.
// Default: false.
extern std::function<bool()> IsModemBusy;

}  // namespace EngineHooks
