#include "app/AppState.h"

#include "platform/StateRegistry.h"

namespace AppState {

int16_t ResStringBase = 0;
int16_t AskLogFileName = 0;
int16_t ConnectingAll = 0;
bool TickFree = true;

void ResetForStartUp() {
    ResStringBase = 0;
    AskLogFileName = 0;
    ConnectingAll = 0;
    TickFree = true;
}

KV_REGISTER_STATE_RESET(ResetForStartUp);

}  // namespace AppState
