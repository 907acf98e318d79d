#include "SerialProbeLine.h"

#include <chrono>
#include <thread>

bool SerialProbeLine::Open(const std::string& device) {
    try {
        port_.SetDevice(device);
        port_.SetSettings("9600,n,8,1");
        port_.SetDTREnable(true);
        port_.SetPortOpen(true);
        return true;
    } catch (const Platform::SerialPortError&) {
        return false;
    }
}

void SerialProbeLine::Write(const std::string& text) {
    try {
        port_.Output(text);
    } catch (const Platform::SerialPortError&) {
        // A device that went away answers nothing; the probe passes it over.
    }
}

std::string SerialProbeLine::Read() {
    try {
        return port_.Input();
    } catch (const Platform::SerialPortError&) {
        return {};
    }
}

void SerialProbeLine::Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SerialProbeLine::Close() { port_.SetPortOpen(false); }
