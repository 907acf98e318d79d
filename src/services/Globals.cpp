/*
 * Defines the shared service values, each followed by a registration that repeats its initial
 * value; a changed start value must be changed in both places.
 */
#include "services/Globals.h"

#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"

// Point and colon apply until ReadRegionalSettings replaces them.
std::string LocaleDecimal = ".";
KV_REGISTER_START_VALUE(LocaleDecimal, std::string("."));
std::string LocaleTimeSep = ":";
KV_REGISTER_START_VALUE(LocaleTimeSep, std::string(":"));
std::array<int16_t, 2> CurrentLanguage{0, 0};
KV_REGISTER_START_VALUE(CurrentLanguage, {0, 0});
int16_t ModemLogOn = 0;
KV_REGISTER_START_VALUE(ModemLogOn, 0);
int16_t ModemInfoOn = 0;
KV_REGISTER_START_VALUE(ModemInfoOn, 0);
std::string HelpFilePath;
KV_REGISTER_START_VALUE(HelpFilePath, {});
std::string SavedPrinterName;
KV_REGISTER_START_VALUE(SavedPrinterName, {});

std::string ProgramIniPath() { return Platform::ProgramFile("kv41700.ini"); }
