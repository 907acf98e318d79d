#pragma once
// The keys of the KV 671 and KV 880 controllers' keypad (the remote keypad and
// the device window's keys alike) and the command code each one sends.

namespace KeypadKeys {

// The command code of each keypad key; 8 sends nothing, 11 closes the window.
int KeyCode(int key);

}  // namespace KeypadKeys
