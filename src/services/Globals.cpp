#include "services/Globals.h"

#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"

std::string LocaleDecimal = ".";
std::string LocaleTimeSep = ":";
std::array<int16_t, 2> CurrentLanguage{0, 0};
int16_t ModemLogOn = 0;
int16_t ModemInfoOn = 0;
std::string HelpFilePath;
std::string SavedPrinterName;

namespace {

void ResetServiceGlobals() {
    LocaleDecimal = ".";
    LocaleTimeSep = ":";
    CurrentLanguage = {0, 0};
    ModemLogOn = 0;
    ModemInfoOn = 0;
    HelpFilePath.clear();
    SavedPrinterName.clear();
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetServiceGlobals);

std::string ProgramIniPath() { return Platform::ProgramFile("kv41700.ini"); }
