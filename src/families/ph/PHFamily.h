#pragma once
// The basic pH family's place in the program: its device window in the
// registry's catalogue and its options opener. The main window calls Register()
// once at start-up.
#include <cstdint>
#include <string>

namespace PHFamily {

void Register();
// True for the family's type codes "ZI640", "ZO642" and "UKV51".
bool IsFamilyCode(const std::string& code);
// Declared with the options dialog: OpenOptions(device, captionText).
void OpenOptions(int16_t device, int captionText);

}  // namespace PHFamily
