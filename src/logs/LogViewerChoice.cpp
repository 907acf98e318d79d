/*
 * Defines the two shared values and registers an empty or zero start for each.
 */
#include "logs/LogViewerChoice.h"

#include "platform/StateRegistry.h"

namespace LogViewerChoice {

std::string ChosenLogSheet;
KV_REGISTER_START_VALUE(ChosenLogSheet, {});
int ChosenWorkMode = 0;
KV_REGISTER_START_VALUE(ChosenWorkMode, 0);

}  // namespace LogViewerChoice
