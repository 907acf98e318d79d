#include "logs/LogViewerChoice.h"

#include "platform/StateRegistry.h"

namespace LogViewerChoice {

std::string ChosenLogSheet;
int ChosenWorkMode = 0;

namespace {

void ResetLogViewerChoice() {
    ChosenLogSheet.clear();
    ChosenWorkMode = 0;
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetLogViewerChoice);

}  // namespace LogViewerChoice
