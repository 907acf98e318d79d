#pragma once
// Running the families' dialogs from the Device menu, the device pop-up and the
// network tree. The dialogs themselves are the openers each family puts into
// its descriptor (registry/FamilyDescriptor.h); the commands here apply the
// common refusals first and do nothing for a model without the opener.
#include <cstdint>
#include <string>

#include "registry/FamilyDescriptor.h"

namespace Menu {

using Opener = Registry::Opener;

// Whether the family of the model code has a dialog for the command.
bool HasOpener(Opener command, const std::string& modelCode);

// What a command does for a device before any dialog opens.
enum class RefusalResult { Nothing, Message, Open };
// Disabled device: nothing; online and not answering: text 647; else open.
RefusalResult Refusal(int16_t enabled, int16_t answering, int16_t workOnline);

// " - " & text & " " & the device number; `signedNumber` writes the number
// with a blank in place of its sign, so that two blanks stand before it.
std::string CaptionSuffix(int captionText, int16_t device, bool signedNumber);

// Runs the command for the device: refusals, then the opener of its model's family.
// `captionText` is 336 (menus) or 1200 (tree). True when a dialog was opened.
bool RunOpener(Opener command, int16_t device, int captionText);

}  // namespace Menu
