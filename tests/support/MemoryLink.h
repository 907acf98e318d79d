#pragma once
// A line in memory for the engine's link table: what the engine wrote, and the
// bytes waiting to be read. A test or harness puts an answer in `pending`, or
// derives from it to answer each write.
#include <string>
#include <utility>
#include <vector>

#include "engine/CommLink.h"

namespace TestSupport {

struct MemoryLink : Comm::Link {
    std::vector<std::string> written;
    std::string pending;
    const char* Name() const override { return "memory"; }
    bool Ready() override { return true; }
    void Write(const std::string& bytes) override { written.push_back(bytes); }
    std::string ReadAvailable() override { return std::exchange(pending, {}); }
    int InputCount() override { return static_cast<int>(pending.size()); }
    void DiscardInput() override { pending.clear(); }
    void FlushInput() override { pending.clear(); }
    int ReadDescriptor() const override { return -1; }
    bool UsesSerialPort() const override { return false; }
};

}  // namespace TestSupport
