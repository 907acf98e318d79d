#include "engine/SetProgress.h"

#include "platform/StateRegistry.h"

std::array<SetProgressT, MaxDevices + 1> SetProgress{};

void ResetSetProgress() { SetProgress.fill({}); }

KV_REGISTER_STATE_RESET(ResetSetProgress);
