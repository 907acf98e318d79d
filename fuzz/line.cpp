// The line rule under generated timings: two to four own-protocol instruments
// on one RS-485 bus or behind a TCP link (one on RS-232), the program's own
// 20 ms tick and read notifier driving their links on the program's clock, and
// for every send the instruments' behaviour taken from the input: the answer,
// a lone acknowledge, refusal or cancel, nothing, or a broken part of the
// answer, late by any amount within the owed window, garbage in front.
//
// The instruments here are a model of their own: each answers its sends in
// order, the bus carries one answer at a time, each data answer is unique to
// its send, so every record the links
// store can be traced to the send that produced it. After every tick and every
// arrival the harness checks:
//   - every stored answer or verdict is one the record's own device gave to a
//     send of that command (an identification its own identification text);
//   - a no-answer is stored only when none of the device's own answers to the
//     command came before its last time-out, or the one that came could as
//     well be another send's still owed (a lone character while another send
//     that can take it is within its window and not answered, or answered
//     with a lone character itself; a text while an older send of the device
//     of the same kind is owed and nothing since proved it lost; an answer
//     whose start came before a send and whose rest came after is none);
//   - nothing goes on the line between a password and the set or key after it;
//   - a set, key or password does not go out while another send that a lone
//     character can answer is owed within its window.
//
// The input: a header, the commands, then the instruments' behaviour.
//   byte 0  bits 0-1 the link: 0/3 RS-485, 1 RS-232 (one instrument), 2 TCP;
//           bit 2: limits from the input (else the program's defaults);
//           bit 3: arrivals also taken by the read notifier (else only by the tick);
//           bit 4: the first device sends every command once; bit 5: the
//           second left its pH reading unanswered before (sent once a try)
//   byte 1  the number of instruments (2..4), byte 2 the first bus address
//   with limits: byte per instrument sends a command (1..4), a byte scaling
//           the time-outs (50%..250%), a byte for the baud rate
//   byte    the number of commands (1..10), then two bytes each: the device
//           and command (bits 0-1 device, bits 2-4 command: identification,
//           pH, mV, temperature, get, password and set, password and key; bit
//           5 low priority for a read), and the wait before it is queued (x 100 ms)
//   then two bytes a send, in the order the sends go out: the behaviour
//   (bits 0-2: 0-2 the answer, 3 acknowledge or refusal, 4 refusal, 5 cancel,
//   6 nothing, 7 a part; bit 3 garbage in front; bit 4 split in two on TCP)
//   and the lateness (below 128: 20 + 8 x n ms, else 1000 + 50 x (n - 128) ms).
//   When the bytes run out every send is answered after 40 ms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FuzzSupport.h"
#include "MemoryLink.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"

namespace {

constexpr char ACK = AnswerCode::Acknowledged, NAK = AnswerCode::Refused, CAN = AnswerCode::Cancelled,
               NONE = AnswerCode::NoAnswer;
constexpr int kTick = 20;
constexpr int kIdentify = 1, kPassword = 6, kSet = 7, kGet = 8, kKey = 9;

bool IsVerdict(int tpl) { return tpl == kPassword || tpl == kSet || tpl == kKey; }
bool IsData(int tpl) { return !IsVerdict(tpl) && tpl != kIdentify; }

struct Send {
    int device = 0;
    int tpl = 0;
    std::string text;       // the command without address and CR
    int64_t at = 0;
    int first = 0;          // the first send of its command (an index)
    int last = 0;           // the last send of its command seen so far
    std::string payload;    // what the instrument gave ("" nothing, or only a part)
    int64_t arrivedAt = -1; // when the whole answer was on the line (-1 never)
    int64_t startedAt = -1; // when its first bytes were
    bool recorded = false;  // a record was stored for the command (on its first send)
    bool Arrived(int64_t t) const { return arrivedAt >= 0 && arrivedAt <= t; }
};

// Bytes of an answer on their way: the send they answer, and whether they
// complete the answer.
struct Piece {
    std::string bytes;
    size_t send = 0;
    bool completes = false;
};

struct Model {
    int link = 0;              // 0 RS-485, 1 RS-232, 2 TCP
    bool notifier = false;
    std::vector<int> devices;  // slots 1..n
    std::map<int, int> byAddress;
    std::vector<Send> sends;
    std::multimap<int64_t, Piece> arrivals;
    std::map<int, int64_t> lastArrival;   // per device: answers come in order
    std::map<size_t, std::pair<int64_t, int64_t>> spans;   // per send: its answer's first and last piece
    size_t framesSeen = 0;
};

// The line in memory; on RS-232 the instrument is woken by the wake-up line
// before each frame, as on the serial port.
struct HarnessLink : TestSupport::MemoryLink {
    bool wake = false;
    bool NeedsWakeUp() override { return wake; }
};

HarnessLink* line = nullptr;
Model* model = nullptr;
Fuzz::Input* behaviour = nullptr;
bool debug = false;

TestSupport::ScopedManualClock& Clock() {
    static TestSupport::ScopedManualClock clock;
    return clock;
}

std::string Shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
    }
    return out;
}

int TimeoutOf(int device, int tpl) { return std::max<int>(1, CommandTemplates[device][tpl].TimeoutMs); }

// How long a send stays owed after its command's last time-out.
int64_t OwedWindow(int device, int tpl) {
    return static_cast<int64_t>(std::max<int>(1, Devices[device].MaxAttemptDevice)) *
           std::max(TimeoutOf(device, tpl), TimeoutOf(device, kIdentify));
}

// The end of a send's owed window: at least this (the window runs from its
// command's last time-out)...
int64_t WindowEnd(const Send& s) {
    const Send& last = model->sends[static_cast<size_t>(s.last)];
    return last.at + TimeoutOf(s.device, s.tpl) + kTick + OwedWindow(s.device, s.tpl);
}

// ... and at most this: a command answered after a time-out waits for its
// later sends' answers as late as its answer came before the window starts.
int64_t WindowEndAtMost(const Send& s) {
    const Send& first = model->sends[static_cast<size_t>(s.first)];
    const Send& last = model->sends[static_cast<size_t>(s.last)];
    return WindowEnd(s) + (last.at - first.at) + 2 * kTick;
}

std::string IdentificationText(int device) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ZI640112%02d", device);
    return buf;
}

std::string Describe(const Send& s) {
    return "device " + std::to_string(s.device) + " " + s.text + " sent at " + std::to_string(s.at) + " (" +
           (s.arrivedAt >= 0 ? "gave " + Shown(s.payload) + " at " + std::to_string(s.arrivedAt) : "no answer") + ")";
}

[[noreturn]] void Fail(const std::string& what) {
    std::string log;
    for (const Send& s : model->sends) log += "\n  " + Describe(s);
    Fuzz::Fail(what + "\nthe line:" + log);
}

bool LoneCapable(const Send& o, char c) {
    if (o.tpl == kIdentify) return false;
    if (IsVerdict(o.tpl)) return true;
    return c != ACK;
}

// Whether a frame went out while o's answer was half in: its start was read
// and dropped before the send, and its rest is no answer.
bool BrokenBySend(const Send& o) {
    for (const Send& w : model->sends)
        if (w.at >= o.startedAt && w.at < o.arrivedAt) return true;
    return false;
}

// Whether an answer of the device to a send of command `first` could as well
// be another send's, still owed when it came (see the head of the file).
bool Ambiguous(const Send& s, int first) {
    const int64_t t = s.arrivedAt;
    const bool lone = s.payload.size() == 1;
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& o = model->sends[i];
        if (o.first == first || o.at >= t) continue;
        if (t > WindowEndAtMost(o) + 100) continue;
        if (lone) {
            // Nothing tells whose a lone answer is: one that came for o may
            // have been taken as another's, and o still owes one.
            if (o.Arrived(t) && o.payload.size() > 1 && !BrokenBySend(o)) continue;
            if (LoneCapable(o, s.payload[0])) return true;
            continue;
        }
        if (o.Arrived(t) || o.device != s.device || (o.tpl == kIdentify) != (s.tpl == kIdentify) ||
            IsVerdict(o.tpl))
            continue;
        // A later send of the device answered with what o could not have been
        // given (another kind) shows o's answer lost: the device answers in order.
        bool lost = false;
        for (size_t j = i + 1; j < model->sends.size() && !lost; ++j) {
            const Send& p = model->sends[j];
            if (p.device != o.device || p.first == first || !p.Arrived(t)) continue;
            const bool otherKind = p.payload.size() == 1 || (p.tpl == kIdentify) != (o.tpl == kIdentify);
            lost = otherKind;
        }
        if (!lost) return true;
    }
    return false;
}

void CheckRecord(int device, const QueuedCommand& r, int64_t now) {
    const std::string& text = r.Text;
    int first = -1;
    for (int i = static_cast<int>(model->sends.size()) - 1; i >= 0; --i) {
        const Send& s = model->sends[static_cast<size_t>(i)];
        if (s.device == device && s.first == i && s.at == r.FirstSentAt && s.tpl == r.ReqEntry) {
            first = i;
            break;
        }
    }
    const std::string what = "device " + std::to_string(device) + " template " + std::to_string(r.ReqEntry) +
                             " stored " + Shown(text) + " at " + std::to_string(now);
    if (first < 0 || (model->sends[static_cast<size_t>(first)].recorded && text.size() == 1 && text[0] == NONE)) {
        // Never sent (its probe got no answer, its password was lost twice).
        if (text != std::string(1, NONE)) Fail(what + ": a record of a command never sent");
        return;
    }
    Send& head = model->sends[static_cast<size_t>(first)];
    if (head.recorded) Fail(what + ": a second record of one command");
    head.recorded = true;
    std::vector<const Send*> own;
    for (const Send& s : model->sends)
        if (s.first == first) own.push_back(&s);
    const int64_t deadline = own.back()->at + TimeoutOf(device, head.tpl);
    if (text.size() == 1 && text[0] == NONE) {
        for (const Send* s : own)
            if (s->arrivedAt >= 0 && s->arrivedAt <= deadline && !BrokenBySend(*s) && !Ambiguous(*s, first))
                Fail(what + ": no answer, though its own answer came before its last time-out: " + Describe(*s));
        return;
    }
    if (head.tpl == kIdentify) {
        bool given = false;
        for (const Send& s : model->sends)
            given = given || (s.device == device && s.tpl == kIdentify && s.payload == text && s.Arrived(now));
        if (!given || text != IdentificationText(device)) Fail(what + ": not the device's identification text");
        return;
    }
    for (const Send* s : own)
        if (s->payload == text && s->Arrived(now)) return;
    Fail(what + ": not an answer the device gave to this command");
}

// The instrument's behaviour for a send it just got.
void Answer(Send& s) {
    const bool rest = behaviour->Empty();
    const uint8_t b = rest ? 0 : behaviour->Byte();
    const uint8_t l = rest ? 0 : behaviour->Byte();
    int64_t late = rest ? 40 : l < 128 ? 20 + 8 * l : 1000 + 50 * (l - 128);
    if (model->link == 2) late += 150;
    std::string payload;
    bool part = false;
    switch (b & 7) {
    case 0: case 1: case 2:
        payload = s.tpl == kIdentify ? IdentificationText(s.device)
                  : IsVerdict(s.tpl) ? std::string(1, ACK)
                                     : std::to_string(s.device) + "." + std::to_string(1000 + model->sends.size());
        break;
    case 3: if (s.tpl != kIdentify) payload.assign(1, IsVerdict(s.tpl) ? ACK : NAK); break;
    case 4: if (s.tpl != kIdentify) payload.assign(1, NAK); break;
    case 5: if (s.tpl != kIdentify) payload.assign(1, CAN); break;
    case 6: break;
    case 7:
        part = true;
        if (!IsVerdict(s.tpl))
            payload = s.tpl == kIdentify ? IdentificationText(s.device) : std::to_string(s.device) + ".9";
        break;
    }
    if (payload.empty()) return;
    const bool addressed = model->link != 1;
    const int address = Devices[s.device].Address;
    char addr[4];
    std::snprintf(addr, sizeof addr, "%02d", address % 100);
    std::string bytes = payload.size() == 1 ? payload
                                            : (addressed ? std::string(addr) : std::string()) + "\x02" + payload + "\x03";
    // A part keeps the frame's start (address and STX) and loses its end.
    if (part) bytes.resize(std::max<size_t>(addressed ? 3 : 1, (bytes.size() - 1) * (l % 7 + 1) / 8));
    if (b & 8) bytes = std::string("Z\xFF", 1 + (l & 1)) + bytes;
    int64_t at = std::max(s.at + late, model->lastArrival[s.device] + 1);
    const size_t index = model->sends.size() - 1;
    const bool split = model->link == 2 && (b & 16) && bytes.size() > 1;
    const int64_t gap = split ? 10 * ((b >> 5) + 1) : 0;
    // The bus carries one answer at a time: nothing of another answer comes
    // between the two pieces of a split one.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [when, piece] : model->arrivals) {
            const auto& [from, to] = model->spans[piece.send];
            if ((at >= from && at <= to) || (when >= at && when <= at + gap)) {
                at = std::max(when, to) + 1;
                moved = true;
            }
        }
    }
    int64_t whole = at + gap;
    model->spans[index] = {at, whole};
    if (split) {
        const size_t cut = 1 + l % (bytes.size() - 1);
        model->arrivals.emplace(at, Piece{bytes.substr(0, cut), index, false});
        model->arrivals.emplace(whole, Piece{bytes.substr(cut), index, !part});
    } else {
        model->arrivals.emplace(at, Piece{bytes, index, !part});
    }
    model->lastArrival[s.device] = whole;
    s.startedAt = at;
    if (!part) {
        s.payload = payload;
        s.arrivedAt = whole;
    }
}

// A frame the engine wrote: last, the last written in this step (the link's
// command on the line then tells whether it was a send again).
void OnFrame(const std::string& frame, int64_t now, bool last) {
    std::string body = frame;
    if (!body.empty() && body.back() == '\r') body.pop_back();
    int device = model->devices.front();
    if (model->link != 1) {
        const auto it = model->byAddress.find(std::atoi(body.substr(0, 2).c_str()));
        if (body.size() < 2 || it == model->byAddress.end()) Fail("a frame for no device: " + Shown(frame));
        device = it->second;
        body.erase(0, 2);
    }
    int tpl = 0;
    for (int t : {1, 2, 3, 4, 6, 7, 8, 9})
        if (body.rfind(CommandTemplates[device][t].Mnemonic, 0) == 0) tpl = t;
    if (tpl == 0) Fail("a frame of no command: " + Shown(frame));
    Send s;
    s.device = device;
    s.tpl = tpl;
    s.text = body;
    s.at = now;
    const int index = static_cast<int>(model->sends.size());
    s.first = s.last = index;
    if (index > 0) {
        Send& prev = model->sends.back();
        // A send again of the command just sent: at its time-out, nothing between.
        const std::optional<QueuedCommand>& onLine = DeviceLinks[device].Current();
        const bool again =
            prev.device == device && prev.text == body &&
            (last && onLine && onLine->Text == body
                 ? onLine->Attempts > 1
                 : now - prev.at > TimeoutOf(device, tpl) && now - prev.at <= TimeoutOf(device, tpl) + 2 * kTick &&
                       index - prev.first < std::max<int>(1, Devices[device].MaxAttemptDevice));
        if (again) {
            s.first = prev.first;
            for (int i = s.first; i < index; ++i) model->sends[static_cast<size_t>(i)].last = index;
        }
        if ((tpl == kSet || tpl == kKey) && !again && !(prev.device == device && prev.tpl == kPassword))
            Fail("device " + std::to_string(device) + " " + body + " sent at " + std::to_string(now) +
                 " not right after its password");
    }
    if (IsVerdict(tpl) && s.first == index) {
        for (size_t i = 0; i < model->sends.size(); ++i) {
            const Send& o = model->sends[i];
            if (o.Arrived(now) || o.tpl == kIdentify) continue;
            // The instruments answer in order: once a later send of the
            // device is answered, o's answer will not come.
            bool lost = false;
            for (size_t j = i + 1; j < model->sends.size() && !lost; ++j)
                lost = model->sends[j].device == o.device && model->sends[j].Arrived(now);
            if (!lost && now < WindowEnd(o) - kTick - 60)
                Fail("device " + std::to_string(device) + " " + body + " sent at " + std::to_string(now) +
                     ", answered by a lone character, while this send is owed one until " +
                     std::to_string(WindowEnd(o)) + ": " + Describe(o));
        }
    }
    model->sends.push_back(s);
    if (debug) std::fprintf(stderr, "%lld: sent %s\n", static_cast<long long>(now), Shown(frame).c_str());
    Answer(model->sends.back());
}

void AfterStep(int64_t now) {
    while (model->framesSeen < line->written.size()) {
        const std::string& frame = line->written[model->framesSeen++];
        OnFrame(frame, now, model->framesSeen == line->written.size());
    }
    for (int d : model->devices) {
        QueuedCommand a;
        while (DeviceLinks[d].TakeReceived(a)) {
            if (debug) std::fprintf(stderr, "%lld: device %d template %d stored %s\n", static_cast<long long>(now), d, a.ReqEntry, Shown(a.Text).c_str());
            CheckRecord(d, a, now);
        }
    }
}

struct Queued {
    int64_t at;
    int device;
    int what;
    bool low;
};

void QueueCommand(const Queued& q, int serial) {
    const int d = q.device;
    switch (q.what) {
    case 0: Core::QueueDeviceCommand(d, kIdentify, 0, Variant(0), true); break;
    case 1: case 2: case 3: Core::QueueDeviceCommand(d, 1 + q.what, 0, Variant(0), !q.low); break;
    case 4: Core::QueueDeviceCommand(d, kGet, 60, Variant(0), !q.low); break;
    case 5:
        Core::QueueDeviceCommand(d, kPassword, 0, Variant(1234), true);
        Core::QueueDeviceCommand(d, kSet, 46, Variant(serial % 90 + 1), true);
        break;
    default:
        Core::QueueDeviceCommand(d, kPassword, 0, Variant(1234), true);
        Core::QueueDeviceCommand(d, kKey, 0, Variant(0), true);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (Fuzz::SetUpOnce(), debug = std::getenv("FUZZ_DEBUG") != nullptr, true);
    (void)once;
    Fuzz::Input in(data, size);
    Fuzz::ResetProgram(true);
    Clock().SetTicks(100000);
    Model m;
    model = &m;

    const uint8_t head = in.Byte();
    m.link = (head & 3) == 3 ? 0 : head & 3;
    m.notifier = (head & 8) != 0;
    const int others = static_cast<int>(in.Pick(3));
    const int count = m.link == 1 ? 1 : 2 + others;
    const int firstAddress = 1 + static_cast<int>(in.Pick(27));
    CommMode = m.link == 1 ? CommModes::RS232 : m.link == 2 ? CommModes::Gprs : CommModes::RS485;
    Comm::RegisterLink({"fuzz", [] { return true; }, [] {
                            auto l = std::make_unique<HarnessLink>();
                            l->wake = CommMode == CommModes::RS232;
                            line = l.get();
                            return l;
                        }});
    for (int d = 1; d <= count; ++d) {
        EngineTest::SetUpDevice(d, firstAddress + d - 1);
        EngineTest::InstallNativeSet(d);
        CommandTable[d][46].CodeText = Variant("01");
        CommandTable[d][60].CodeText = Variant("14");
        m.devices.push_back(d);
        m.byAddress[firstAddress + d - 1] = d;
    }
    if (head & 4) {
        for (int d : m.devices) Devices[d].MaxAttemptDevice = static_cast<int16_t>(1 + in.Pick(4));
        const int scale = 50 + static_cast<int>(in.Pick(201));
        for (int d : m.devices)
            for (int t = 1; t <= 9; ++t)
                CommandTemplates[d][t].TimeoutMs = static_cast<int16_t>(CommandTemplates[d][t].TimeoutMs * scale / 100);
        static const long bauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
        BaudRate = bauds[in.Pick(std::size(bauds))];
    }
    // Init takes CurrentDevice's record: each link reads its own.
    for (int d : m.devices) {
        CurrentDevice = static_cast<int16_t>(d);
        DeviceLinks[d].Init();
    }

    if (head & 16) DeviceLinks[m.devices.front()].OneSend = true;
    if ((head & 32) && count > 1) DeviceLinks[2].Unanswered.insert(CommandTemplates[2][2].Code);

    std::vector<Queued> script;
    const size_t commands = 1 + in.Pick(10);
    int64_t at = Clock().TickMs();
    for (size_t k = 0; k < commands; ++k) {
        const uint8_t c = in.Byte();
        at += 100 * in.Pick(64);
        script.push_back({at, m.devices[(c & 3) % m.devices.size()], (c >> 2) % 7, (c & 32) != 0});
    }
    behaviour = &in;
    (void)Comm::ActiveLink();
    if (!line) return 0;

    const int64_t start = Clock().TickMs();
    const int64_t end = start + 240000;
    int64_t nextTick = start;
    size_t queued = 0;
    int64_t quietSince = -1;
    while (true) {
        const int64_t nextArrival = m.arrivals.empty() ? INT64_MAX : m.arrivals.begin()->first;
        const int64_t nextQueue = queued < script.size() ? script[queued].at : INT64_MAX;
        const int64_t now = std::min({nextTick, nextArrival, nextQueue});
        if (now > end) break;
        Clock().SetTicks(now);
        if (now == nextQueue) {
            QueueCommand(script[queued], static_cast<int>(queued));
            ++queued;
            continue;
        }
        if (now == nextArrival) {
            auto it = m.arrivals.begin();
            const Piece piece = it->second;
            m.arrivals.erase(it);
            Send& s = m.sends[piece.send];
            // Later than its send's owed window an answer is lost: no rule
            // can place it.
            if (now > WindowEnd(s) - 60) {
                s.payload.clear();
                s.arrivedAt = -1;
                continue;
            }
            line->pending += piece.bytes;
            if (debug) std::fprintf(stderr, "%lld: arrives %s\n", static_cast<long long>(now), Shown(piece.bytes).c_str());
            if (m.notifier) {
                Scheduler::LinkReadable();
                AfterStep(now);
            }
            continue;
        }
        Scheduler::SerialManagerTimer();
        AfterStep(now);
        nextTick += kTick;
        bool quiet = queued == script.size() && m.arrivals.empty();
        for (int d : m.devices) quiet = quiet && !DeviceLinks[d].Busy() && !DeviceLinks[d].HasQueued();
        if (!quiet) {
            quietSince = -1;
        } else if (quietSince < 0) {
            quietSince = now;
        } else if (now - quietSince > 500) {
            break;
        }
    }
    model = nullptr;
    behaviour = nullptr;
    line = nullptr;
    return 0;
}
