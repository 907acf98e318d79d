// Telvora, the modem detection tool: no window, no arguments. It writes the
// modems found on the serial devices into ModemRep.txt in its own folder and ends.
#include "Arkifun.h"

int main() { return Arkifun::WriteModemReport(); }
