#include "engine/SetProgress.h"

std::array<SetProgressT, MaxDevices + 1> SetProgress{};

void ResetSetProgress() { SetProgress.fill({}); }
