/*
 * Defines the shared flags, each beside a registration of the same start value: change the two
 * together.
 */
#include "app/AppState.h"

#include "platform/StateRegistry.h"

namespace AppState {

int16_t ResStringBase = 0;
KV_REGISTER_START_VALUE(ResStringBase, 0);
int16_t AskLogFileName = 0;
KV_REGISTER_START_VALUE(AskLogFileName, 0);
int16_t ConnectingAll = 0;
KV_REGISTER_START_VALUE(ConnectingAll, 0);
bool TickFree = true;
KV_REGISTER_START_VALUE(TickFree, true);

}  // namespace AppState
