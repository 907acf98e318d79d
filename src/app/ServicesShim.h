#pragma once
// Stand-in for the application services' program-wide values until they land.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ProgramFolder.h"

inline std::array<int16_t, 2> CurrentLanguage{0, 0};
inline std::string HelpFilePath;
inline std::string ProgramIniPath() { return Platform::ProgramFile("kv41700.ini"); }
