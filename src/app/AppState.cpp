#include "app/AppState.h"

namespace AppState {

void ResetForStartUp() {
    ResStringBase = 0;
    NetWindowLoaded = 0;
    GprsCall = std::string(1, '0');  // not from a literal: GCC 12 misreads that assignment (-Wrestrict)
    SelectedDevice = 0;
    AskLogFileName = 0;
    ConnectingAll = 0;
    OpenLogAtOnce = 0;
    CloseLogOnCancel = 0;
    TickFree = true;
}

}  // namespace AppState
