#pragma once
// The program folder: every file the program keeps beside itself lives here.
// It is the folder of the executable, or the folder named by KV41700_HOME.
#include <string>

namespace Platform {

// The folder, always ending with "/".
const std::string& ProgramFolder();
// Replaces the folder (tests use a temporary one); a trailing "/" is added.
void SetProgramFolder(const std::string& folder);
// The program folder followed by name.
std::string ProgramFile(const std::string& name);
// The path of the running executable.
std::string ExecutablePath();

}  // namespace Platform
