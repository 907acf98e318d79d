/*
 * Describes the faces and places of the keys and maps a button number to its command code. The two
 * must agree: the order in which keys are added here is the order of the codes in Keys.
 */
#include "families/basic/BasicKeypad.h"

namespace Basic {

KeypadDescription Keypad() {
    KeypadDescription k{4320, 0, 4935, 1935, {}, 11};
    const char* faces[8] = {"DISP", "CAL", "\u25B2", "\u25BA", "SET", "CLR", "\u25BC", "ENT"};
    const int lefts[4] = {120, 1320, 2520, 3720};
    for (int i = 0; i < 8; ++i) k.keys.push_back({faces[i], lefts[i % 4], i < 4 ? 240 : 840, 1095, 450});
    k.keys.push_back({"F0", 120, 1400, 975, 450});
    k.keys.push_back({"F2", 1200, 1395, 1455, 450});
    k.keys.push_back({"F1", 2760, 1395, 1335, 450});
    k.keys.push_back({"\u2715", 4200, 1395, 615, 450});
    return k;
}

int KeyCodeOfButton(int button) {
    // Button 7 (ENT) gives 34, the code CommandRows assigns to KCF; button 11, the closing key,
    // gives -1.
    static constexpr int Keys[11] = {32, 35, 28, 30, 29, 33, 31, 34, 38, 36, 37};
    return button >= 0 && button <= 10 ? Keys[button] : -1;
}

}  // namespace Basic
