#pragma once
// The help viewer: the help file (an HTML page in the program folder named by
// language text 970) opened in the desktop's browser at a window's topic.
#include <cstdint>
#include <string>

namespace Global {

// HelpFilePath := the program folder followed by language text 970, or empty
// when that text does not name a file inside the program folder.
void SetHelpFilePath();

// The help file for a file name relative to the program folder; empty when the
// name is empty, absolute, or leads out of the program folder.
std::string HelpFileInProgramFolder(const std::string& name);

// The address opened for a topic (topic 0: the start of the help file).
std::string HelpTopicUrl(const std::string& helpFile, int16_t topic);

// Opens the help file at the topic; nothing happens when there is no help file.
// When no program shows it (no browser installed), the operator is told where
// the help pages are (text TextHelpNotShown).
void ShowHelpTopic(int16_t topic);
constexpr int TextHelpNotShown = 7996;

// The same for a dialog's Help button; the control is not used.
void ShowHelpForDialog(const void* control, int16_t topic);

// The help file from its start (the Help menu's Contents command).
void ShowHelpContents();

}  // namespace Global
