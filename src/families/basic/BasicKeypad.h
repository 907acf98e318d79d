#pragma once
// The twelve-key keypad of the basic controllers' front panels: eleven keys in
// three rows and the key that closes the window, and the key command each sends.
#include "families/common/window/DeviceWindowBase.h"

namespace Basic {

KeypadDescription Keypad();

// The command-table code of the key command of keypad button 0..10; -1 for
// any other button.
int KeyCodeOfButton(int button);

}  // namespace Basic
