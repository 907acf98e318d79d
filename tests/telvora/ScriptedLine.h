#pragma once
// A probe line whose devices answer from a script, on a clock that moves only
// when the probe waits: every command and every wait is noted.
#include <map>
#include <string>
#include <vector>

#include "ModemProbe.h"

struct ScriptedDevice {
    bool available = true;                       // false: held elsewhere or missing
    std::map<std::string, std::string> replies;  // command (without CR) -> what comes back
    int replyDelayMs = 40;
};

class ScriptedLine : public ProbeLine {
public:
    bool Open(const std::string& device) override {
        auto it = devices.find(device);
        if (it == devices.end() || !it->second.available) return false;
        open = &it->second;
        opened.push_back(device);
        return true;
    }
    void Write(const std::string& text) override {
        written[opened.back()] += text;
        std::string command = text;
        if (!command.empty() && command.back() == '\r') command.pop_back();
        auto r = open->replies.find(command);
        if (r != open->replies.end()) pending.push_back({nowMs + open->replyDelayMs, r->second});
    }
    std::string Read() override {
        std::string out;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->first <= nowMs) {
                out += it->second;
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }
    void Wait(int ms) override { nowMs += ms; }
    void Close() override {
        closed.push_back(opened.back());
        open = nullptr;
        pending.clear();
    }

    std::map<std::string, ScriptedDevice> devices;
    std::vector<std::string> opened, closed;
    std::map<std::string, std::string> written;
    int nowMs = 0;

private:
    ScriptedDevice* open = nullptr;
    std::vector<std::pair<int, std::string>> pending;
};
