#pragma once
// The KV 671 pH/ORP controllers' place in the program (type codes "DI671" and
// "FKV55"): their descriptor with the device window, the options, special
// options and remote keypad dialogs and the instrument log, registered once at
// start-up; and the family's program-wide state put back to its start.
#include "families/common/keypad/RemoteControl.h"

namespace PH671Family {
void Register();
// The remote keypad of the family: its keys, its segment display and the
// requests that end the remote-keypad mode.
RemoteKeypadDescription RemoteKeypad();
// The relay functions, the kept reading options, the event lines and
// requests, the display images, the poll-flag snapshot and the instrument-log
// download back to their start (the descriptor's ResetState).
void ResetState();
}
