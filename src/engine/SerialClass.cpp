#include "engine/SerialClass.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/Float.h"
#include "engine/Trace.h"
#include "platform/Clock.h"

DeviceLinkTable DeviceLinks;

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr size_t kMaxAnswerBuffer = 16384;
constexpr int kImageCode = 10;
constexpr int64_t kImageReadMs = 2000;

bool ModemBusy() { return EngineHooks::IsModemBusy && EngineHooks::IsModemBusy(); }

bool IsSingleAnswer(char c, bool dialect676) {
    return c == AnswerCode::Acknowledged || c == AnswerCode::Refused || c == AnswerCode::Cancelled ||
           (dialect676 && c == AnswerCode::Invalid);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Codes whose KV 676 answers carry no checksum.
bool ChecksumExempt(int code) {
    switch (code) {
    case 6: case 7: case 8: case 10: case 25: case 40: case 43: return true;
    default: return false;
    }
}

}  // namespace

SerialClass& DeviceLinkTable::operator[](int device) {
    if (device < 1 || device > MaxDevices) throw std::out_of_range("device slot");
    if (!links_[device]) links_[device] = std::make_unique<SerialClass>(device);
    return *links_[device];
}

SerialClass* DeviceLinkTable::Find(int device) const {
    if (device < 1 || device > MaxDevices) return nullptr;
    return links_[device].get();
}

void DeviceLinkTable::Clear() {
    for (auto& l : links_) l.reset();
}

SerialClass::SerialClass(int device) : device_(device) { LoadFrom(Devices.at(device)); }

void SerialClass::LoadFrom(const DeviceRecord& r) {
    Address1 = std::to_string(r.Address / 10);
    Address2 = std::to_string(r.Address % 10);
    MaxTimeDevAccess = r.MaxTimeDevAccess;
    MaxCmdSent = r.MaxCmdSent;
    MaxAttemptDevice = r.MaxAttemptDevice;
}

void SerialClass::Init() {
    LoadFrom(Devices.at(CurrentDevice));
    high_.clear();
    low_.clear();
    received_.clear();
    current_.reset();
    phase_ = Phase::Idle;
    wakeUpWait_ = true;
}

void SerialClass::SetDeviceType(const std::string& modelCode) { deviceType_ = modelCode; }

void SerialClass::AddBufferHigh() { AddBufferHigh(PendingCommand); }

void SerialClass::AddBufferHigh(const QueuedCommand& command) {
    const std::string& text = command.Text;
    // The password may be sent again and again: before every set command.
    bool repeatable = text.rfind("PWD", 0) == 0 ||
                      (!text.empty() && text[0] == ':' && text.size() >= 9 && text.compare(5, 4, "1E00") == 0);
    low_.erase(std::remove_if(low_.begin(), low_.end(), [&](const QueuedCommand& q) { return q.Text == text; }),
               low_.end());
    if (!repeatable &&
        std::any_of(high_.begin(), high_.end(), [&](const QueuedCommand& q) { return q.Text == text; }))
        return;
    if (high_.size() >= static_cast<size_t>(HighQueueSize)) {
        high_.front() = command;
        return;
    }
    high_.push_back(command);
}

void SerialClass::AddBufferLow(const QueuedCommand& command) {
    if (std::any_of(low_.begin(), low_.end(), [&](const QueuedCommand& q) { return q.Text == command.Text; }))
        return;
    if (low_.size() >= static_cast<size_t>(LowQueueSize)) return;
    low_.push_back(command);
}

void SerialClass::ClearTxBuffers() {
    high_.clear();
    low_.clear();
}

void SerialClass::Unconnect() {
    high_.clear();
    low_.clear();
    received_.clear();
    current_.reset();
    phase_ = Phase::Idle;
}

bool SerialClass::IsMsgInTxBuffer(int templateType) const {
    auto match = [&](const QueuedCommand& q) { return !q.Text.empty() && q.Type == templateType; };
    return std::any_of(high_.begin(), high_.end(), match) || std::any_of(low_.begin(), low_.end(), match);
}

bool SerialClass::TakeReceived(QueuedCommand& out) {
    if (received_.empty()) return false;
    out = std::move(received_.front());
    received_.pop_front();
    return true;
}

bool SerialClass::Addressed() const { return CommMode != 1; }

bool SerialClass::IsModbusCommand() const { return current_ && !current_->Text.empty() && current_->Text[0] == ':'; }

bool SerialClass::SendCommand() {
    if (current_ || !Comm::LinkReady() || ModemBusy()) return false;
    if (!high_.empty()) {
        current_ = std::move(high_.front());
        high_.pop_front();
        fromHigh_ = true;
    } else if (!low_.empty()) {
        current_ = std::move(low_.front());
        low_.pop_front();
        fromHigh_ = false;
    } else {
        return false;
    }
    current_->Attempts = 0;
    DeviceRecord& record = Devices.at(device_);
    record.LastCmdType = current_->Type;
    if (current_->Code >= 1 && current_->Code <= MaxCommandEntry) CommandTable[device_][current_->Code].ErrorFlag = -1;

    if (CommMode == 1 && !Comm::UsesTcp() && !Comm::MSComm1().DTREnable()) {
        // Wake the instrument on the RS-232 line.
        Comm::DiscardInput();
        Comm::MSComm1().SetDTREnable(true);
        if (wakeUpWait_) {
            phase_ = Phase::WakingUp;
            wakeDeadline_ = Platform::TickMs() + WakeUpWaitMs;
            return true;
        }
    }
    Transmit();
    return true;
}

void SerialClass::Transmit() {
    std::string frame;
    if (IsModbusCommand()) {
        frame = current_->Text;
    } else {
        if (Addressed()) frame = Address1 + Address2;
        frame += current_->Text + "\r";
    }
    // A late answer to an earlier command must not be taken for this one's.
    Comm::DiscardInput();
    answer_.clear();
    raw_.clear();
    Comm::Write(frame);
    Trace::Frame(true, frame, current_->Type);
    ++current_->Attempts;
    sentAt_ = Platform::TickMs();
    phase_ = Phase::Awaiting;
}

void SerialClass::MSCommAppendAnswerString() {
    std::string in = Comm::ReadAvailable();
    if (in.empty()) return;
    answer_ += in;
    raw_ += in;
    if (answer_.size() > kMaxAnswerBuffer) answer_.erase(0, answer_.size() - kMaxAnswerBuffer);
    if (raw_.size() > kMaxAnswerBuffer) raw_.erase(0, raw_.size() - kMaxAnswerBuffer);
}

std::string SerialClass::Checksum676(const std::string& text) {
    unsigned sum = 0;
    for (unsigned char c : text) sum = (sum + c) & 0xFFu;
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", (sum ^ 0xFFu) & 0xFFu);
    return buf;
}

bool SerialClass::DecodeNativeAnswer(std::string& answer) {
    const std::string& b = answer_;
    const bool dialect676 = deviceType_ == "KV676";
    const std::string address = Address1 + Address2;
    const bool addressed = Addressed();

    // A one-character answer, alone or after two address digits.
    for (size_t i : {size_t(0), size_t(2)}) {
        if (i >= b.size()) break;
        if (i == 2 && !(IsDigit(b[0]) && IsDigit(b[1]))) break;
        if (!IsSingleAnswer(b[i], dialect676)) continue;
        bool foreign = i == 2 && addressed && b.compare(0, 2, address) != 0;
        answer.assign(1, foreign ? AnswerCode::Invalid : b[i]);
        return true;
    }
    size_t stx = b.find(STX);
    if (stx == std::string::npos) return false;
    size_t etx = b.find(ETX, stx + 1);
    if (etx == std::string::npos) return false;
    std::string data = b.substr(stx + 1, etx - stx - 1);
    if (addressed && (stx < 2 || b.compare(stx - 2, 2, address) != 0)) {
        answer.assign(1, AnswerCode::Invalid);
        return true;
    }
    if (dialect676 && !ChecksumExempt(current_->Code)) {
        if (data.size() < 2 || data.substr(data.size() - 2) != Checksum676(data.substr(0, data.size() - 2))) {
            answer.assign(1, AnswerCode::Invalid);
            return true;
        }
        data.erase(data.size() - 2);
    }
    answer = std::move(data);
    return true;
}

bool SerialClass::DecodeModbusAnswer(std::string& buffer, const std::string& addressHex, std::string& answer) {
    while (true) {
        size_t start = buffer.find(':');
        if (start == std::string::npos) {
            buffer.clear();
            return false;
        }
        buffer.erase(0, start);
        size_t end = buffer.find("\r\n");
        if (end == std::string::npos) return false;
        std::string frame = buffer.substr(0, end + 2);
        buffer.erase(0, end + 2);
        size_t n = frame.size();
        if (n % 2 == 0 || n <= 10) continue;
        bool hex = std::all_of(frame.begin() + 1, frame.end() - 2,
                               [](char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); });
        if (!hex) continue;
        std::string body = frame.substr(1, n - 5);
        if (Float::ComputeLrc(body) != frame.substr(n - 4, 2)) continue;
        int function = std::stoi(body.substr(2, 2), nullptr, 16);
        if (body.compare(0, 2, addressHex) != 0 || function >= 0x80) {
            answer.assign(1, AnswerCode::Invalid);
            return true;
        }
        answer = body.substr(2);
        return true;
    }
}

void SerialClass::Complete(const std::string& answer) {
    if (!raw_.empty()) Trace::Frame(false, raw_, current_->Type);
    QueuedCommand record = std::move(*current_);
    record.Text = answer;
    record.TimeoutMs = static_cast<int32_t>(Platform::TickMs() - sentAt_);
    current_.reset();
    phase_ = Phase::Idle;
    answer_.clear();
    raw_.clear();
    if (received_.size() >= static_cast<size_t>(ReceivedQueueSize)) received_.pop_front();
    received_.push_back(std::move(record));
}

void SerialClass::IncAttemptNumber() {
    if (!current_) return;
    int allowed = std::max<int>(1, MaxAttemptDevice);
    if (current_->Attempts < allowed) {
        if (!raw_.empty()) Trace::Frame(false, raw_, current_->Type);
        Transmit();
        return;
    }
    Complete(std::string(1, AnswerCode::NoAnswer));
}

SerialClass::Progress SerialClass::ReceiveResponse() {
    if (!current_) return Progress::Idle;
    if (!Comm::LinkReady() || ModemBusy()) return Progress::Waiting;
    int64_t now = Platform::TickMs();
    if (phase_ == Phase::WakingUp) {
        bool heard = Comm::InputCount() > 0;
        if (heard || now >= wakeDeadline_) {
            if (!heard) Comm::MSComm1().SetDTREnable(false);
            Transmit();
        }
        return Progress::Waiting;
    }
    MSCommAppendAnswerString();
    if (deviceType_ == "KV676" && current_->Code == kImageCode && !IsModbusCommand()) {
        // The display image is a binary block: address, STX, 1024 bytes, checksum, ETX.
        size_t head = Addressed() ? 2 : 0;
        size_t expected = head + 1 + 1024 + 1 + 1;
        if (answer_.size() >= expected) {
            Complete(answer_.substr(head + 1, 1025));
            return Progress::Finished;
        }
        if (now - sentAt_ >= kImageReadMs) {
            Complete(std::string(1, AnswerCode::NoAnswer));
            return Progress::Finished;
        }
        return Progress::Waiting;
    }
    std::string answer;
    bool done = IsModbusCommand() ? DecodeModbusAnswer(answer_, current_->Text.substr(1, 2), answer)
                                  : DecodeNativeAnswer(answer);
    if (done) {
        Complete(answer);
        return Progress::Finished;
    }
    if (now - sentAt_ > current_->TimeoutMs) {
        IncAttemptNumber();
        return current_ ? Progress::Waiting : Progress::Finished;
    }
    return Progress::Waiting;
}
