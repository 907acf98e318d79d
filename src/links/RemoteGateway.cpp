#include "links/RemoteGateway.h"

#include <map>

#include "platform/Ini.h"
#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "platform/Trace.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"
#include "services/IniFiles.h"

namespace RemoteGateway {

namespace {

constexpr const char* Section = "Gateways";
constexpr const char* PromptLine = "RDY";
// Longer than the prompt's line: such a line is no prompt, whatever follows.
constexpr size_t LineKept = 4;

// What this run of the program learned, number by number (also what the
// settings file could not take).
std::map<std::string, bool> learned;
KV_REGISTER_START_VALUE(learned, {});

// The call under way: the number it dialled, what became of the prompt, and
// the line the watched bytes are in (its first characters).
std::string callNumber;
KV_REGISTER_START_VALUE(callNumber, {});
Prompt callPrompt = Prompt::None;
KV_REGISTER_START_VALUE(callPrompt, Prompt::None);
bool watching = false;
KV_REGISTER_START_VALUE(watching, false);
std::string heardLine;
KV_REGISTER_START_VALUE(heardLine, {});

std::string Key(const std::string& number) { return TextHelpers::Trim(number, " \t"); }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

bool Asks(const std::string& number) {
    const std::string key = Key(number);
    if (key.empty()) return false;
    if (auto it = learned.find(key); it != learned.end()) return it->second;
    return Global::ReadIniString(ProgramIniPath(), Section, key) == "1";
}

void Remember(const std::string& number, bool asks) {
    const std::string key = Key(number);
    if (key.empty()) return;
    learned[key] = asks;
    const std::string value = asks ? "1" : "0";
    const std::string ini = ProgramIniPath();
    if (Global::ReadIniString(ini, Section, key) == value) return;
    // Not written (a settings file or folder that cannot be written): this
    // run keeps it; the next start learns it again from its first call.
    if (!Platform::WriteProfileString(ini, Section, key, value)) Trace::GaveUp("noting what a gateway asks");
}

bool HoldsPrompt(const std::string& words) {
    std::string line;
    for (char c : words) {
        if (!IsLineEnd(c)) {
            line += c;
            continue;
        }
        if (line == PromptLine) return true;
        line.clear();
    }
    return false;
}

void CallConnected(const std::string& number) {
    callNumber = Key(number);
    callPrompt = Prompt::None;
    heardLine.clear();
    watching = CommMode == CommModes::RemoteModem && CelvoxLink == 0;
}

void CallEnded() { watching = false; }

void Hear(const std::string& bytes) {
    if (!watching) return;
    for (char c : bytes) {
        if (!IsLineEnd(c)) {
            if (heardLine.size() < LineKept) heardLine += c;
            continue;
        }
        if (heardLine == PromptLine && callPrompt == Prompt::None) {
            callPrompt = Prompt::Unexpected;
            Remember(callNumber, true);
        }
        heardLine.clear();
    }
}

void SetWatching(bool on) {
    watching = on && CommMode == CommModes::RemoteModem && CelvoxLink == 0;
    heardLine.clear();
}

void SetPrompt(Prompt prompt) { callPrompt = prompt; }

Prompt CallPrompt() { return callPrompt; }

int SilenceText() {
    switch (callPrompt) {
    case Prompt::Unexpected: return TxtPromptUnexpected;
    case Prompt::NoPassword: return TxtNoMasterPassword;
    case Prompt::NotAccepted: return TxtPasswordNotAccepted;
    default: return 0;
    }
}

}  // namespace RemoteGateway
