/*
 * Defines the per-device Set progress, with every flag false at the start.
 */
#include "engine/SetProgress.h"

#include "platform/StateRegistry.h"

std::array<SetProgressT, MaxDevices + 1> SetProgress{};
KV_REGISTER_START_VALUE(SetProgress, {});
