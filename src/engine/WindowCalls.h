#pragma once
// The engine's calls into windows "by name": a member is a slot or invokable
// method of the window, a control is a child widget found by its object name
// (an element n of a control array is named "<array>_<n>"). A window without the
// member or the control is tolerated: the call does nothing.
#include <optional>
#include <string>

class QWidget;

namespace WindowCalls {

// Runs member() of the window; false when the window has no such member.
bool Invoke(QWidget* window, const char* member);
// Runs member(int).
bool Invoke(QWidget* window, const char* member, int argument);
// Runs a member that answers a flag; nothing when it is missing.
std::optional<bool> InvokeBool(QWidget* window, const char* member);

// The status line: caption and, when given, fore colour (a colour number,
// red in the low byte, blue in the high one).
void SetStatusPanel(QWidget* window, const std::string& caption, std::optional<int> foreColor = std::nullopt);
std::string StatusCaption(QWidget* window);
// The colour number last given to the status line (-1 when none).
int StatusForeColor(QWidget* window);

void SetControlVisible(QWidget* window, const char* control, bool visible);
void SetControlEnabled(QWidget* window, const char* control, bool enabled);
void SetControlTag(QWidget* window, const char* control, const std::string& tag);
void SetGaugeValue(QWidget* window, const char* control, int value);

// Closes (unloads) a window.
void Unload(QWidget* window);

}  // namespace WindowCalls
