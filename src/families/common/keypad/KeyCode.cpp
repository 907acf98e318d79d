/*
 * Turns a key index into its command code, giving -1 outside 0 to 11.
 */
#include "families/common/keypad/KeyCode.h"

namespace KeypadKeys {

namespace {

constexpr int KeyCodes[12] = {28, 29, 30, 31, 32, 33, 34, 35, -1, 37, 36, -1};

}  // namespace

int KeyCode(int key) { return key >= 0 && key < 12 ? KeyCodes[key] : -1; }

}  // namespace KeypadKeys
