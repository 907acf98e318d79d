#include "sim/Bus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/Float.h"
#include "engine/LineProtocol.h"
#include "platform/AnsiText.h"

namespace kvsim {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The checksum or LRC of a framed answer, made wrong: the two characters
// before the frame's end (ETX, or CR LF).
void SpoilChecksum(std::string& frame, size_t endLength) {
    if (frame.size() < endLength + 2) return;
    size_t at = frame.size() - endLength - 2;
    frame.replace(at, 2, frame.compare(at, 2, "00") == 0 ? "01" : "00");
}

}  // namespace

Bus::Bus()
    : own_(LineProtocol::For(CommProtocol::Native, "")),
      kv676_(LineProtocol::For(CommProtocol::Native, "KV676")),
      modbus_(LineProtocol::For(CommProtocol::Modbus, "")) {}

Instrument& Bus::AddGeneric(int address) { return Add(std::make_unique<Instrument>(address)); }

Instrument& Bus::Add(std::unique_ptr<Instrument> instrument) {
    int address = instrument->Address();
    auto& slot = instruments_[address];
    slot = std::move(instrument);
    return *slot;
}

Instrument* Bus::At(int address) {
    auto it = instruments_.find(address);
    return it == instruments_.end() ? nullptr : it->second.get();
}

void Bus::Remove(int address) { instruments_.erase(address); }

Fault Bus::TakeFault(Instrument& instrument, const std::string& request) {
    FaultPlan& plan = instrument.fault;
    if (plan.kind == Fault::None) return Fault::None;
    if (!plan.command.empty() && request.rfind(plan.command, 0) != 0) return Fault::None;
    if (plan.count == 0) {
        plan.kind = Fault::None;
        return Fault::None;
    }
    if (plan.count > 0) --plan.count;
    return plan.kind;
}

void Bus::Receive(int source, const std::string& bytes, double now) {
    std::string& rx = rx_[source];
    rx += bytes;
    while (!rx.empty()) {
        size_t skip = rx.find_first_not_of('\n');
        if (skip == std::string::npos) {
            rx.clear();
            break;
        }
        rx.erase(0, skip);
        if (rx[0] == ':') {
            size_t end = rx.find("\r\n");
            if (end == std::string::npos) break;
            std::string frame = rx.substr(0, end + 2);
            rx.erase(0, end + 2);
            HandleModbus(source, frame, now);
        } else {
            size_t end = rx.find('\r');
            if (end == std::string::npos) break;
            std::string frame = rx.substr(0, end + 1);
            rx.erase(0, end + 1);
            HandleNative(source, frame, now);
        }
    }
}

void Bus::Heard(int source, const std::string& frame, double now) {
    if (recordTraffic) {
        // The address a request names: two decimal digits of the own
        // protocol on RS-485, two hex digits after a Modbus frame's colon.
        const auto digits = [&frame](size_t at, int base) {
            return frame.size() > at + 1 && std::isxdigit(static_cast<unsigned char>(frame[at])) &&
                           std::isxdigit(static_cast<unsigned char>(frame[at + 1]))
                       ? static_cast<int>(std::stoul(frame.substr(at, 2), nullptr, base))
                       : 0;
        };
        int address = 0;
        if (!frame.empty() && frame[0] == ':') address = digits(1, 16);
        else if (!rs232 && frame.size() > 1 && std::isdigit(static_cast<unsigned char>(frame[0])) &&
                 std::isdigit(static_cast<unsigned char>(frame[1])))
            address = digits(0, 10);
        traffic.push_back({now, address, true});
    }
    // A re-send after a time-out goes out while the first send's answer may
    // still come: that is the master's choice, not a collision counted here.
    const bool resend = !log.empty() && log.back() == frame;
    log.push_back(frame);
    if (!resend && std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.source == source; }))
        collisions.push_back(frame);
}

void Bus::HandleNative(int source, const std::string& frame, double now) {
    Heard(source, frame, now);
    std::string body = frame.substr(0, frame.size() - 1);
    Instrument* instrument = nullptr;
    if (rs232) {
        for (auto& [address, inst] : instruments_)
            if (!inst->modbus) {
                instrument = inst.get();
                break;
            }
    } else if (body.size() >= 2 && std::isdigit(static_cast<unsigned char>(body[0])) &&
               std::isdigit(static_cast<unsigned char>(body[1]))) {
        instrument = At(std::stoi(body.substr(0, 2)));
        body.erase(0, 2);
    }
    if (!instrument || instrument->modbus) {
        unanswered.push_back(frame);
        return;
    }
    instrument->requests.push_back(frame);
    instrument->requestTimes.push_back(now);
    const Fault fault = TakeFault(*instrument, body);
    if (fault == Fault::Silent) return;
    // The instrument reads the request in its code page and answers text in it.
    body = AnsiText::ToUtf8(body);
    std::string answer = fault == Fault::Refuse ? std::string(1, '\x15') : instrument->AnswerNative(body);
    if (answer.empty()) return;
    if (!instrument->AnswersInBytes(body)) answer = AnsiText::FromUtf8(answer);
    std::string out;
    if (fault == Fault::Garbage) {
        for (int i = 0; i < 12; ++i) {
            noise_ = noise_ * 1103515245u + 12345u;
            out.push_back(static_cast<char>('A' + (noise_ >> 16) % 26));
        }
    } else {
        const bool checksum = instrument->AnswerCarriesChecksum(body);
        const LineProtocol& framing = checksum ? kv676_ : own_;
        const int other = instrument->Address() % 31 + 1;
        out = framing.FrameAnswer(fault == Fault::OtherAddress ? other : instrument->Address(), !rs232, answer);
        if (checksum && fault == Fault::BadChecksum && out.size() > 1) SpoilChecksum(out, 1);
        if (fault == Fault::ForeignFirst) Emit(source, *instrument, framing.FrameAnswer(other, !rs232, answer), frame.size(), now);
    }
    if (fault == Fault::Stray) Emit(source, *instrument, instrument->fault.stray, frame.size(), now + instrument->fault.strayAtMs);
    const double at = now + Delay(*instrument, fault);
    // A data answer may be one character ("7", an ORP reading of 7 mV
    // without its letter); a lone control character is a verdict.
    const bool verdict = answer.size() == 1 && static_cast<unsigned char>(answer[0]) < 0x20;
    if (fault != Fault::Refuse && fault != Fault::Garbage && !verdict)
        instrument->served.push_back({at, body.substr(0, 3), AnsiText::ToUtf8(answer), now});
    if (fault == Fault::Split && out.size() > 1) {
        // Two segments of a link: the rest comes apart from the start.
        const double first = now + instrument->fault.delayMs;
        Emit(source, *instrument, out.substr(0, out.size() / 2), frame.size(), first);
        Emit(source, *instrument, out.substr(out.size() / 2), 0, first + instrument->fault.strayAtMs);
        return;
    }
    Emit(source, *instrument, out, frame.size(), at);
}

void Bus::HandleModbus(int source, const std::string& frame, double now) {
    Heard(source, frame, now);
    // ":" hex... LRC CR LF; a frame that fails the checks is ignored, as a real
    // instrument does.
    std::string hex = frame.substr(1, frame.size() - 3);
    if (hex.size() < 4 || hex.size() % 2 != 0) {
        unanswered.push_back(frame);
        return;
    }
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            unanswered.push_back(frame);
            return;
        }
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    std::string message = bytes.substr(0, bytes.size() - 1);
    if (Float::ComputeLrc(hex.substr(0, hex.size() - 2)) != hex.substr(hex.size() - 2)) {
        unanswered.push_back(frame);
        return;
    }
    int address = static_cast<unsigned char>(message[0]);
    Instrument* instrument = At(address);
    if (!instrument || !instrument->modbus) {
        unanswered.push_back(frame);
        return;
    }
    instrument->requests.push_back(frame);
    instrument->requestTimes.push_back(now);
    const Fault fault = TakeFault(*instrument, "");
    if (fault == Fault::Silent) return;
    std::string pdu = message.substr(1);
    std::string answer = fault == Fault::Refuse
                             ? std::string{static_cast<char>(static_cast<unsigned char>(pdu[0]) | 0x80), '\x04'}
                             : instrument->AnswerModbus(pdu);
    if (answer.empty()) return;
    std::string out;
    if (fault == Fault::Garbage) {
        out = ":ZZ" + Float::BytesToHex(answer) + "\r\n";
    } else {
        int from = fault == Fault::OtherAddress ? address % 31 + 1 : address;
        out = modbus_.FrameAnswer(from, true, answer);
        if (fault == Fault::BadChecksum) SpoilChecksum(out, 2);
        if (fault == Fault::ForeignFirst) Emit(source, *instrument, modbus_.FrameAnswer(address % 31 + 1, true, answer), frame.size(), now);
    }
    if (fault == Fault::Stray) Emit(source, *instrument, instrument->fault.stray, frame.size(), now + instrument->fault.strayAtMs);
    Emit(source, *instrument, out, frame.size(), now + Delay(*instrument, fault));
}

double Bus::Delay(const Instrument& instrument, Fault fault) {
    const bool delayed = fault == Fault::Late || fault == Fault::ForeignFirst || fault == Fault::Stray ||
                         (fault == Fault::Split && !instrument.modbus);
    double delay = delayed ? instrument.fault.delayMs : 0;
    if (fault == Fault::Late && instrument.fault.jitterMs > 0) {
        noise_ = noise_ * 1103515245u + 12345u;
        delay += static_cast<double>((noise_ >> 16) % static_cast<unsigned>(instrument.fault.jitterMs + 1));
    }
    return delay;
}

void Bus::Emit(int source, Instrument& instrument, const std::string& bytes, size_t requestBytes, double now) {
    // A busy instrument that answers in order answers nothing before what it still owes.
    double due = instrument.answersInOrder ? std::max(now, instrument.lastAnswerDue) : now;
    if (baud > 0) {
        double perByte = 10000.0 / static_cast<double>(baud);  // ms
        // The request had to cross the line before the instrument could answer,
        // and the answer takes its own time; the line carries one thing at a
        // time: the answer goes in the first gap from its time on that holds
        // it (an answer given late takes the line only when it goes, not from
        // the request it answers on).
        const double length = perByte * static_cast<double>(requestBytes + bytes.size());
        // The spans still to end, earliest first and apart: a single pass finds the gap.
        double start = due;
        for (const auto& [from, to] : busy_)
            if (start < to && start + length > from) start = to;
        busy_.insert(std::upper_bound(busy_.begin(), busy_.end(), std::make_pair(start, start + length)),
                     {start, start + length});
        due = start + length;
    }
    instrument.lastAnswerDue = std::max(instrument.lastAnswerDue, due);
    Pending p{due, source, bytes, instrument.Address()};
    auto at = std::upper_bound(pending_.begin(), pending_.end(), due,
                               [](double d, const Pending& q) { return d < q.due; });
    pending_.insert(at, std::move(p));
}

std::vector<Bus::Output> Bus::TakeDue(double now) {
    busy_.erase(busy_.begin(), std::find_if(busy_.begin(), busy_.end(),
                                            [&](const std::pair<double, double>& b) { return b.second > now; }));
    std::vector<Output> out;
    while (!pending_.empty() && pending_.front().due <= now) {
        if (recordTraffic) traffic.push_back({now, pending_.front().address, false});
        out.push_back({pending_.front().source, std::move(pending_.front().bytes)});
        pending_.pop_front();
    }
    return out;
}

}  // namespace kvsim
