#include "services/Globals.h"

#include "platform/ProgramFolder.h"

std::string ProgramIniPath() { return Platform::ProgramFile("kv41700.ini"); }
