/*
 * Reads an analyzer's log memory as a state machine driven by the answers. StartLogDownload sets
 * the state and queues the first reads; the wrap flag's answer then starts the page reads of an
 * entire log, the log pointer's answer the backward block reads of the last day. HandleLogAnswer
 * keeps the data, asks for what is still needed and at the end has the texts joined and parsed.
 * The steps share one download record and one page table in Current(), so a single download runs
 * at a time, and an answer that finds the state Idle adds no data.
 */
#include "families/qma/QMA2XX/QMALogDownload.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/StateRegistry.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Float.h"
#include "engine/Modbus.h"
#include "engine/Refresh.h"
#include "engine/SerialClass.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/QMALogParser.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace QMA2XX {
namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int AnalyzerLogMemoryCouldNot = 4927;    // "The analyzer's log memory could not be read. The download ..."
constexpr int UnreadLogTitle = 4928;               // "Analyzer log"
constexpr int AnalyzerLogMemoryEmptyThere = 5285;  // "The analyzer's log memory is empty: there is nothing to do ..."
constexpr int EmptyLogTitle = 5286;                // "Analyzer log"
constexpr int AnalyzerStoppedAnswering = 4936;     // "Analyzer %v stopped answering: ..."
}  // namespace Txt

constexpr int kMemoryBytes = 32000;        // 4000 records of 8 bytes
constexpr int kLogStart = 0x0300;          // device-side addresses 768..32767
constexpr int kLogEnd = 0x8000;
constexpr int kRegisterOffset = 0x2D00;    // register = address + 2D00h
constexpr int kFirstRegister = 0x3000;
constexpr int kPageRegisters = 255;
constexpr int kBlockBytes = 248;
constexpr int kGaugeFull = 130;

// The engine's queues: a read is a whole Modbus ASCII frame in the device's
// high-priority queue.
class EngineReads : public LogReadLink {
public:
    void ReadRegisters(int device, int code, int reg, int count, int timeoutMs, int answerLen) override {
        // Device numbers start at 1; the check comes first because the number indexes Devices and
        // DeviceLinks below.
        if (device < 1 || device > MaxDevices) return;
        const int get = GetTemplateOf(Devices[device].DeviceType);
        // One byte a register; the register and count travel with the read.
        QueuedCommand q = Modbus::BlockRead(device, get != 0 ? get : 1, code, {reg, count, 1});
        q.TimeoutMs = timeoutMs;
        q.AnswerLen = static_cast<int16_t>(answerLen);
        q.Type = TemplateType::LogPage;
        SerialClass& link = DeviceLinks[device];
        // A command being sent is compared by its frame text, so a repeated request for the same
        // registers does not go out a second time behind it.
        if (link.Current() && link.Current()->Text == q.Text) return;   // on the line now
        PendingCommand = q;
        link.AddBufferHigh();
    }
    void CancelReads(int device) override {
        Core::RemoveQueuedCommands(device, -1, "03");
        Core::RemoveQueuedCommands(device, 0, "03");
    }
};

EngineReads gEngineReads;  // the engine's reads, unless a test lends its own

QMALogDownloadT& D() { return Current().QMALogDownload; }
QMALogPage& Page(int page) { return Current().QMALogPages[static_cast<size_t>(page)]; }

struct GetTiming {
    int timeoutMs = 8000, answerLen = 45;
};
// The time-out and answer length of the group's get template.
GetTiming TimingOf(int device) {
    GetTiming t;
    const int get = GetTemplateOf(Devices[device].DeviceType);
    if (get != 0) {
        t.timeoutMs = CommandTemplates[device][get].TimeoutMs;
        t.answerLen = CommandTemplates[device][get].AnswerLen;
    }
    return t;
}

// Turns the page's hex texts into numbers and queues the read. The first page gives register 3000h
// and FFh = 255 registers, page 126 gives AC83h and 7Dh = 125, which ends at ACFFh. RequestCount
// is kept because HandleLogAnswer checks the answer's length against it, and Asked keeps
// RequestNextMissingLogPage from asking again while the read is out.
void AskPage(int device, int page) {
    QMALogPage& p = Page(page);
    p.RequestRegister = std::stoi(p.StartRegister, nullptr, 16);
    p.RequestCount = std::stoi(p.CountLow, nullptr, 16);
    p.Asked = true;
    const GetTiming t = TimingOf(device);
    ReadLink().ReadRegisters(device, p.Code, p.RequestRegister, p.RequestCount, t.timeoutMs, t.answerLen);
}

// With onlyUpwards the gauge never moves back, even when a later block works out to a smaller
// value. Without an open window nothing happens.
void SetGauge(int device, int value, bool onlyUpwards) {
    LogQMAWindow* w = OpenLogWindow(device);
    if (!w) return;
    if (onlyUpwards && value <= w->GaugeValue()) return;
    w->SetGaugeValue(value);
}

bool WindowOpen(int device) { return Devices[device].LogLotsWindowOpen != 0; }

// Built from entries 58 (year), 59 (month) and 60 (day), the ones RequestDeviceDate queues, as a
// serial that can be subtracted from a lot's date.
int32_t AnalyzerDate(int device) {
    const auto& t = CommandTable[device];
    return DateSerial(static_cast<int>(t[58].Value.ToDouble()), static_cast<int>(t[59].Value.ToDouble()),
                      static_cast<int>(t[60].Value.ToDouble()));
}

// The download ends with the log-memory failure message.
void EndWithReadFailure(int device) {
    D().RetryCount = 0;
    Platform::MsgBox(LanguageTexts(Txt::AnalyzerLogMemoryCouldNot), Platform::MbCritical,
                     LanguageTexts(Txt::UnreadLogTitle));
    CancelPendingReads(device);
    D().State = QMALogDownloadState::Idle;
    Global::UpdateLogWindowStatus(device);
}

// The state goes to Idle first, so a late answer cannot add another block. The pages must be
// joined before parsing, because the parser reads the Image that JoinLogPages builds.
void FinishLastDay(int device) {
    D().State = QMALogDownloadState::Idle;
    SetGauge(device, kGaugeFull, false);
    JoinLogPages();
    ParseLastDayLog(device, D().Image);
}

void FinishEntire(int device) {
    D().State = QMALogDownloadState::Idle;
    JoinLogPages();
    ParseEntireLog(device, D().Image);
}

}  // namespace

LogReadLink& ReadLink() { return Current().ReadLink ? *Current().ReadLink : gEngineReads; }
// Only the pointer is kept, so the link must live until another one or null is set.
void SetReadLink(LogReadLink* link) { Current().ReadLink = link; }

void SetLogWindow(LogQMAWindow* window) { Current().LogWindow = window; }
// There is one window pointer for all devices; the device's own open flag decides whether it may
// be used for that device.
LogQMAWindow* OpenLogWindow(int device) {
    if (device < 1 || device > MaxDevices || Devices[device].LogLotsWindowOpen == 0) return nullptr;
    return Current().LogWindow;
}

void InitLogDownload() {
    ClearLogReadings();
    InitLogPageTable();
    D().RetryCount = 0;
}

// Puts the download back to Idle and empties the readings, but leaves queued reads, the joined
// image and the day table as they are. StartLogDownload therefore has to call it before it sets
// the new state.
void ClearLogReadings() {
    State& s = Current();
    s.QMALogDownload.State = QMALogDownloadState::Idle;
    s.QMALogDownload.LastPage = 0;
    s.QMALogDownload.Parsed = false;
    for (QMALogReading& r : s.QMALogReadings) r = QMALogReading{};
    s.LogRowsSelected = false;
}

// Fills slots 1 to LogPageCount; slot 0 is not used. Page i answers under code 200 + i and starts
// 255 registers after the page before it, so page 2 starts at 30FFh. 125 full pages and a last one
// of 125 registers make 125 * 255 + 125 = 32000 bytes. The lots and blocks of an earlier download
// are dropped as well.
void InitLogPageTable() {
    State& s = Current();
    for (int i = 1; i <= LogPageCount; ++i) {
        QMALogPage p;
        p.Code = static_cast<int16_t>(200 + i);
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", kFirstRegister + kPageRegisters * (i - 1));
        p.StartRegister = buf;
        p.CountLow = i == LogPageCount ? "7D" : "FF";
        s.QMALogPages[static_cast<size_t>(i)] = p;
    }
    for (QMALogLot& l : s.QMALogLots) l = QMALogLot{};
    s.QMALogDownload.Blocks.clear();
    s.QMALogDownload.BytesRequested = 0;
}

void StartLogDownload(int device, int16_t range) {
    if (device < 1 || device > MaxDevices) return;
    ClearLogReadings();
    InitLogPageTable();
    D().Range = range;
    D().Device = static_cast<int16_t>(device);
    // The last-day read waits in LastDayStart until the log pointer is known. The entire read is
    // in Reading at once, but its pages are queued only when OnWrapFlagChecked sees the wrap flag.
    D().State = range == LogRange::LastDay ? QMALogDownloadState::LastDayStart : QMALogDownloadState::Reading;
    D().Parsed = false;
    Core::ClearOtherDevicesQueues(device);
    Core::RequestDeviceInfo(device, true);
    if (range == LogRange::LastDay) {
        RequestLogPointer(device);
        RequestDeviceDate(device);
        // Marks that no block with a lot header has been seen yet; CheckLastDayReached replaces it
        // with the start minute of the first one.
        D().ReferenceMinute = -99;
    }
    Devices[device].GroupChanged0 = -1;
    D().LastPage = 0;
}

// The state stays CancelRequested rather than Idle because a read already on the line can still be
// answered. HandleLogAnswer or HandleLogPageInvalid then completes the cancel and sets Idle.
void CancelLogDownload(int device) {
    CancelPendingReads(device);
    D().State = QMALogDownloadState::CancelRequested;
}

void LogWindowClosed(int device) {
    D().State = QMALogDownloadState::Idle;
    CancelPendingReads(device);
}

void RequestAllLogPages(int device) {
    D().State = QMALogDownloadState::Reading;
    for (int i = 1; i <= LogPageCount; ++i) AskPage(device, i);
}

void RequestLogPage(int device, int page) {
    if (page < 1 || page > LogPageCount) return;
    D().State = QMALogDownloadState::Reading;
    AskPage(device, page);
}

// Stops at the first page not yet received. While its read is still out nothing new is queued;
// once an invalid answer has cleared Asked, the page is asked for here.
int16_t RequestNextMissingLogPage(int device) {
    if (D().State == QMALogDownloadState::CancelRequested) return kMissingCheckCancelled;
    for (int i = 1; i <= LogPageCount; ++i) {
        QMALogPage& p = Page(i);
        if (p.Received) continue;
        if (!p.Asked) RequestLogPage(device, i);
        return static_cast<int16_t>(i + 1);
    }
    return 0;
}

bool StoreLogPage(int page, const std::string& text) {
    if (page < 1 || page > LogPageCount) return false;
    Page(page).AnswerText = text;
    Page(page).Received = true;
    return true;
}

void CancelPendingReads(int device) {
    if (device < 1 || device > MaxDevices) return;
    ReadLink().CancelReads(device);
}

void AnalyzerLost(int device) {
    if (device < 1 || device > MaxDevices) return;
    CancelPendingReads(device);
    QMALogDownloadT& d = D();
    if (d.Device != device || d.State == QMALogDownloadState::Idle) return;
    // A cancel the operator asked for ends as asked; a read that ran is told.
    const bool running = d.State != QMALogDownloadState::CancelRequested;
    d.State = QMALogDownloadState::Idle;
    if (running)
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::AnalyzerStoppedAnswering), {device}),
                         Platform::MbExclamation, LanguageTexts(Txt::UnreadLogTitle));
}

// Last-day blocks arrive newest first, so they are joined in reverse to put the oldest text in
// front. Blocks for addresses 752..999 and then 504..751 become 504..999. Pages of the entire log
// are joined in address order, which for a wrapped log is not time order; the parser handles that.
void JoinLogPages() {
    QMALogDownloadT& d = D();
    d.Image.clear();
    if (d.Range == LogRange::LastDay) {
        for (auto it = d.Blocks.rbegin(); it != d.Blocks.rend(); ++it) d.Image += *it;
    } else {
        // 32000 bytes, each written as two hex digits.
        d.Image.reserve(64000);
        for (int i = 1; i <= LogPageCount; ++i) d.Image += Page(i).AnswerText;
    }
    if (DebugMode != 0) SaveLogImage();
}

int16_t SaveLogImage() {
    const std::string path = Platform::ProgramFile("QMAEEP.IMG");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return 1;
    out.write(D().Image.data(), static_cast<std::streamsize>(D().Image.size()));
    // Closing flushes the buffer, so a write error that shows only then still turns the result
    // into 1.
    out.close();
    return out ? 0 : 1;
}

// The answer is stored as entry 139 and leads to OnLogPointerChecked, which starts the block
// reads. A group without a get template queues nothing.
void RequestLogPointer(int device) {
    const int get = GetTemplateOf(Devices.at(device).DeviceType);
    if (get != 0) Core::QueueDeviceCommand(device, get, 139, Variant(0), true);
}

void RequestDeviceDate(int device) {
    const int get = GetTemplateOf(Devices.at(device).DeviceType);
    if (get == 0) return;
    for (int entry : {58, 59, 60}) Core::QueueDeviceCommand(device, get, entry, Variant(0), true);
}

// Asks for the block just below LogPointer and moves the pointer down to its start. From pointer
// 1068 the first read takes 248 bytes from 820, the next only the 52 bytes left down to 768. After
// that a wrapped log goes on from the top, at 32520, and an unwrapped one returns false.
// BytesRequested limits the whole run to 32000 bytes, so a wrapped log is not read round twice.
bool RequestPreviousLogBlock(int device) {
    QMALogDownloadT& d = D();
    d.State = QMALogDownloadState::Reading;
    const int remaining = kMemoryBytes - d.BytesRequested;
    if (remaining <= 0) return false;   // one round of the memory has been read
    int p = d.LogPointer;
    // The start of the log is reached. Entry 169 equal to 1 means older records lie at the upper
    // end, so the read goes on from there.
    if (p <= kLogStart) {
        if (CommandTable[device][169].Value.ToDouble() != 1) return false;
        p = kLogEnd;
    }
    int count = p >= kLogStart + kBlockBytes ? kBlockBytes : p - kLogStart;
    count = std::min(count, remaining);
    p -= count;
    d.LogPointer = p;
    d.BytesRequested += count;
    QMALogPage& slot = Page(d.PageIndex);
    const int code = slot.Code;
    // The index stays at 1 once it gets there, since a full round needs more 248-byte blocks than
    // there are slots. Reusing the slot works because the next block is asked for only after the
    // one before has been answered.
    if (d.PageIndex > 1) --d.PageIndex;
    slot.RequestRegister = p + kRegisterOffset;
    slot.RequestCount = count;
    const GetTiming t = TimingOf(device);
    ReadLink().ReadRegisters(device, code, slot.RequestRegister, count, t.timeoutMs, t.answerLen);
    return true;
}

// Returns true when the block's first lot header lies two or more calendar days before the
// analyzer's date. A block without a header says nothing about the date, so reading goes on. The
// rest only moves the gauge, measured from the first start minute seen back to yesterday's
// midnight. With a reference of 600 and a lot that began yesterday at 1200, (600 + 1440 - 1200) *
// 130 / 2040 gives 54.
bool CheckLastDayReached(int device, const std::string& block) {
    QMALogDownloadT& d = D();
    const std::optional<int32_t> first = FirstLotHeaderDate(block);
    if (!first) return false;
    const int32_t analyzer = AnalyzerDate(device);
    const int32_t days = analyzer - *first;
    const bool showing = d.State == QMALogDownloadState::Reading && WindowOpen(device);
    if (d.ReferenceMinute == -99) {
        d.ReferenceMinute = FirstLotStartMinute(block);
        if (showing) SetGauge(device, 3, false);
    } else if (showing) {
        const int32_t c = FirstLotStartMinute(block);
        const double ref = d.ReferenceMinute;
        std::optional<double> g;
        if (*first != analyzer) {
            if (days >= 2)
                g = kGaugeFull;
            else if (days == 1)
                g = (ref + 1440.0 * days - c) * kGaugeFull / (ref + 1440);
        } else if (ref > c) {
            g = (ref - c) * kGaugeFull / (ref + 1440);
        }
        if (g) SetGauge(device, static_cast<int>(std::lround(*g)), true);
    }
    return days > 1;
}

void OnLogPointerChecked(int device) {
    QMALogDownloadT& d = D();
    // Acts once per last-day download: the state leaves LastDayStart below, so a repeated answer
    // for the pointer does not restart the read.
    if (d.Range != LogRange::LastDay || d.State != QMALogDownloadState::LastDayStart) return;
    const double pointer = CommandTable[device][139].Value.ToDouble();
    if (pointer < kLogStart || pointer >= kLogEnd) {
        // A pointer outside the log memory: nothing sensible can be read.
        EndWithReadFailure(device);
        return;
    }
    d.PageIndex = LogPageCount;
    d.State = QMALogDownloadState::Reading;
    d.LogPointer = static_cast<int32_t>(pointer);
    d.BytesRequested = 0;
    if (!RequestPreviousLogBlock(device)) FinishLastDay(device);
}

void OnWrapFlagChecked(int device) {
    QMALogDownloadT& d = D();
    // Only a running download acts on the answers (they also come after every connect).
    if (d.State != QMALogDownloadState::Reading && d.State != QMALogDownloadState::LastDayStart) return;
    const CommandEntry& position = CommandTable[device][168];
    if (position.Valid == 0) return;
    const bool open = WindowOpen(device);
    // Write position 0 without a wrap means that nothing has been recorded. The download ends here
    // for both ranges.
    if (position.Value.ToDouble() == 0 && CommandTable[device][169].Value.ToDouble() == 0) {
        if (open)
            Platform::MsgBox(LanguageTexts(Txt::AnalyzerLogMemoryEmptyThere), Platform::MbExclamation,
                             LanguageTexts(Txt::EmptyLogTitle));
        d.State = QMALogDownloadState::Idle;
        CancelPendingReads(device);
        if (LogQMAWindow* w = OpenLogWindow(device)) w->CloseWithoutAsking();
        return;
    }
    // A last-day read is not started here; it waits for the log pointer.
    if (d.Range == LogRange::Entire && open && d.State == QMALogDownloadState::Reading) RequestAllLogPages(device);
}

void HandleLogAnswer(int device, int code, const std::string& data) {
    QMALogDownloadT& d = D();
    const int page = code - 200;
    if (page < 1 || page > LogPageCount) return;
    QMALogPage& p = Page(page);
    const bool open = WindowOpen(device);
    // A cancel or a closed window ends the download at the next answer, before its data is looked
    // at.
    if (d.State == QMALogDownloadState::CancelRequested || !open) {
        if (d.Range == LogRange::Entire) p.Received = true;
        d.State = QMALogDownloadState::Idle;
        CancelPendingReads(device);
        return;
    }
    if (d.State != QMALogDownloadState::Reading) return;   // a late answer of an ended download
    p.Asked = false;
    // Each register gives two hex digits, so 255 registers must bring 510 characters. Any other
    // length is handled as an invalid answer, because missing characters would shift the records
    // behind them off their 16-character boundaries.
    if (static_cast<int>(data.size()) != 2 * p.RequestCount) {
        HandleLogPageInvalid(device, code);
        return;
    }
    if (d.Range == LogRange::Entire) {
        d.LastPage = static_cast<int16_t>(page);
        StoreLogPage(page, data);
        // A result above 0 means that a page is still missing and its read is out, so there is
        // nothing to do until the next answer.
        const int16_t next = RequestNextMissingLogPage(device);
        if (next == kMissingCheckCancelled)
            d.State = QMALogDownloadState::Idle;
        else if (next == 0)
            FinishEntire(device);
        return;
    }
    d.Blocks.push_back(data);
    // The date is checked first, so no further block is asked for once the last day is covered.
    // The block has already been stored, and the parser later leaves out its lots that are too
    // old.
    if (CheckLastDayReached(device, data) || !RequestPreviousLogBlock(device)) FinishLastDay(device);
}

void HandleLogPageInvalid(int device, int code) {
    QMALogDownloadT& d = D();
    const int page = code - 200;
    if (page < 1 || page > LogPageCount) return;
    QMALogPage& p = Page(page);
    p.Received = false;
    p.Asked = false;
    if (d.State == QMALogDownloadState::CancelRequested || !WindowOpen(device)) {
        d.State = QMALogDownloadState::Idle;
        CancelPendingReads(device);
        return;
    }
    if (d.State != QMALogDownloadState::Reading) return;
    // One counter serves all pages and blocks. Up to a count of 5 the read is repeated; the sixth
    // invalid answer ends the download.
    if (++d.RetryCount > 5) {
        EndWithReadFailure(device);
        return;
    }
    if (d.Range == LogRange::Entire) {
        RequestLogPage(device, page);
    } else {
        // The block is asked again as it was asked.
        const GetTiming t = TimingOf(device);
        // LogPointer has already moved below this block, so RequestPreviousLogBlock would leave a
        // gap; the slot still holds the register and count of the failed read.
        ReadLink().ReadRegisters(device, code, p.RequestRegister, p.RequestCount, t.timeoutMs, t.answerLen);
    }
}

bool LastDayDownloadRunning() {
    const QMALogDownloadT& d = D();
    return d.State == QMALogDownloadState::LastDayStart ||
           (d.State == QMALogDownloadState::Reading && d.Range == LogRange::LastDay);
}

}  // namespace QMA2XX

KV_REGISTER_WIRING_RESET([] { QMA2XX::gEngineReads = {}; });
