/*
 * Carries an instrument's log from page requests to stored samples. RequestAllLogPages queues the
 * pages; AcceptLogPage checks each answer, asks for the next gap and, once no page is missing or
 * bad, joins the pages, parses them into lots and merges these for display. A faulty lot sends its
 * pages round again. ExpandLogLot and StoreLotSamples then work on one chosen lot. The steps share
 * LogDownloadState, the page flags and the lot tables, which outlive a download: without
 * ResetLogDownload, pages of the previous device would still count as valid.
 */
#include "families/common/logs/LogData.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "engine/Trace.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "registry/StoredFields.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace LogData {

int16_t LogLotCount = 0;
int16_t LogUniqueLotCount = 0;
std::string LogImage;
int16_t LogDataShown = 0;
int16_t LogLotsReady = 0;
int16_t NewLogLotsToShow = 0;
int16_t LogLotSelected = 0;
int16_t LogParseRetries = 0;
std::array<LogPage, MaxPageIndex + 1> LogPages;
std::vector<LogImage::LogLot> LogLotsRaw, LogLotsSorted, LogLotsUnique, LogLots;
std::vector<LogImage::LogSample> LogSamples;

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int InstrumentLogData = 4680;         // "Instrument Log Data"
constexpr int LotDamagedFourTimes = 4702;       // "The instrument log could not be read: the same lot was damaged i..."
constexpr int InstrumentLogDownload = 4703;     // "Instrument Log Download"
constexpr int EraseNotConfirmed = 4705;         // "The instrument did not confirm that its log was erased.\nDownloa..."
constexpr int LogErased = 4706;                 // "The instrument's log has been erased."
constexpr int EraseLog = 4707;                  // "Erase Log"
constexpr int SamplesLotCouldNotStored = 4713;  // "The samples of this lot could not be stored in Network.mdb (% ..."
}  // namespace Txt

using TextHelpers::Upper;

using LogImage::LogLot;
using LogImage::LogSample;

constexpr int PageAnswerChars = 2054;  // page number, 2048 data digits, sum
constexpr int PageTextChars = 2052;
constexpr int64_t EraseWaitMs = 5000;

// Not owned, and null while no lots window is registered, so it is tested before use.
LotsView* g_view = nullptr;
KV_REGISTER_START_VALUE(g_view, nullptr);

const LogLot& EmptyLot() {
    static const LogLot empty;
    return empty;
}

// A 1-based table: the empty record, then the lots.
std::vector<LogLot> Table(std::vector<LogLot> lots) {
    // With the empty record in front, lot n stands at index n, and size() is one more than the
    // number of lots.
    lots.insert(lots.begin(), LogLot{});
    return lots;
}

void QueueTemplateText(int device, int templateEntry, const std::string& text) {
    if (text.empty()) return;
    const CommandTemplate& t = CommandTemplates.at(device).at(templateEntry);
    QueuedCommand q;
    q.Code = t.Code;
    q.TimeoutMs = t.TimeoutMs;
    q.AnswerLen = t.AnswerLen;
    q.Text = text;
    q.Type = t.Type;
    q.ReqEntry = static_cast<int16_t>(templateEntry);
    DeviceLinks[device].AddBufferHigh(q);
}

// The request of the page is on the line, or its answer waits to be dispatched.
bool PageRequestInFlight(int device, int page) {
    SerialClass* link = DeviceLinks.Find(device);
    if (!link) return false;
    // Page 1 has code 191 and page 24 code 214, the same numbers as their command-table entries.
    const int code = FirstPageEntry - 1 + page;
    if (link->Current() && link->Current()->Code == code && link->Current()->Type == TemplateType::LogPage)
        return true;
    // An answer still in this queue has not yet set the page's Answered flag, so without this test
    // the page would look missing and be requested again.
    for (const QueuedCommand& a : link->ReceivedQueue())
        if (a.Code == code) return true;
    return false;
}

// The page number of an answer: its first two characters as a whole number.
std::optional<int> PageNumberOf(const std::string& answer) {
    // Accepts two digits, or a blank and one digit: " 7" and "07" both give 7, while "7 " and two
    // blanks give nothing. With two digits at most, the conversion cannot overflow.
    if (answer.size() < 2) return std::nullopt;
    std::string digits = answer.substr(0, 2);
    if (digits[0] == ' ') digits.erase(0, 1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoi(digits);
}

void ShowMessage(int prompt, int icon, int title) {
    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(prompt)), Platform::MbOkOnly | icon, LanguageTexts(title));
}

}  // namespace

void SetLotsView(LotsView* view) { g_view = view; }
LotsView* CurrentLotsView() { return g_view; }

const LogImage::LogLot& Lot(int index) {
    // size() counts the empty record 0, so the last lot is at size() - 1. A table that has not
    // been filled yet has size 0 and gives the empty record for any index.
    if (index < 1 || index >= static_cast<int>(LogLots.size())) return EmptyLot();
    return LogLots[static_cast<size_t>(index)];
}

const LogImage::LogSample& Sample(int index) {
    static const LogSample empty;
    if (index < 1 || index >= static_cast<int>(LogSamples.size())) return empty;
    return LogSamples[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- commands

void MarkLogCommandEntries(int device) {
    for (int e : {IntervalEntry, PageTemplate, EraseEntry, EraseQueryEntry}) {
        CommandEntry& entry = CommandTable.at(device).at(e);
        // These flags use -1 for true and 0 for false.
        entry.Requested = -1;
        entry.Supported = -1;
    }
}

std::string IntervalCommandText(int minutes) { return "LOG" + std::string(1, static_cast<char>(48 + minutes)); }

void QueueIntervalCommand(int device, const std::string& text) { QueueTemplateText(device, IntervalEntry, text); }
void QueueEraseCommand(int device, const std::string& text) { QueueTemplateText(device, EraseEntry, text); }
void QueueEraseQuery(int device, const std::string& text) { QueueTemplateText(device, EraseQueryEntry, text); }

void RequestAllLogPages(int device) {
    LogDownloadState = LogDownload::ReadingPages;
    for (int page = 1; page <= PageCount; ++page) RequestLogPage(device, page);
}

void RequestLogPage(int device, int page) {
    if (page == 0) return;
    // Set for single pages too: after a failed parse the state is already Idle, and repeating a
    // lot's pages has to bring it back to ReadingPages.
    LogDownloadState = LogDownload::ReadingPages;
    Core::QueueDeviceCommand(device, PageTemplate, FirstPageEntry - 1 + page, Variant(0), true);
}

void CancelLogPageRequests(int device) {
    const std::string& mnemonic = CommandTemplates.at(device).at(PageTemplate).Mnemonic;
    // The queues are searched by mnemonic, so a template without one leaves nothing to look for.
    if (mnemonic.empty()) return;
    Core::RemoveQueuedCommands(device, -1, mnemonic);
    Core::RemoveQueuedCommands(device, 0, mnemonic);
}

// ---------------------------------------------------------------- pages

std::string HexByteSum(const std::string& text) {
    uint32_t sum = 0;
    // Takes pairs from the left and ignores a single last digit: "0A10F" adds 0A and 10 and gives
    // "1A".
    for (size_t i = 0; i + 1 < text.size(); i += 2) sum += static_cast<uint32_t>(Global::HexByteToInt(text.substr(i, 2)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", sum);
    return buf;
}

bool CheckLogPage(int page) {
    LogPage& p = LogPages.at(static_cast<size_t>(page));
    // Set before the tests, so a page that fails them counts as bad rather than missing, which
    // decides its turn in RequestNextLogPage.
    p.Answered = -1;
    if (p.Text.size() != static_cast<size_t>(PageTextChars)) return false;
    const std::string field = Upper(p.Text.substr(PageTextChars - 4));
    const unsigned long sum = std::stoul(HexByteSum(p.Text.substr(0, LogImage::PageChars)), nullptr, 16);
    char expected[8];
    // Padded to four digits to match the field: a sum of 1A is compared as "001A". A page of
    // nothing but FF sums to 1024 x 255 = 3FC00, which modulo 65536 leaves "FC00".
    std::snprintf(expected, sizeof expected, "%04lX", sum % 65536);
    return field == expected;
}

int16_t RequestNextLogPage(int device) {
    if (LogDownloadState == LogDownload::Stopped) return 100;
    auto ask = [&](int page) {
        if (PageRequestInFlight(device, page))
            LogDownloadState = LogDownload::ReadingPages;
        else
            RequestLogPage(device, page);
    };
    // Missing pages come before bad ones, so a damaged page is asked for here only when every page
    // has had an answer. A bad page 1 returns 2 and a bad page 24 returns 25, so neither can be
    // taken for the 1 of a missing page.
    for (int p = 1; p <= PageCount; ++p)
        if (LogPages[static_cast<size_t>(p)].Answered == 0) {
            ask(p);
            return 1;
        }
    for (int p = 1; p <= PageCount; ++p)
        if (LogPages[static_cast<size_t>(p)].Valid == 0) {
            ask(p);
            return static_cast<int16_t>(p + 1);
        }
    return 0;
}

// Call only when all pages are valid. Each then gives exactly its data digits without the sum; a
// shorter text would shift everything after it in the image.
void JoinLogPages() {
    LogImage.clear();
    LogImage.reserve(LogImage::ImageChars);
    for (int p = 1; p <= PageCount; ++p) LogImage += LogPages[static_cast<size_t>(p)].Text.substr(0, LogImage::PageChars);
}

bool AcceptLogPage(int device, int entry, const std::string& answer) {
    CommandEntry& e = CommandTable.at(device).at(entry);
    const std::optional<int> number = PageNumberOf(answer);
    if (!number || *number > MaxPageIndex) {
        e.Valid = 0;
        e.ErrorFlag = -1;
        return false;
    }
    const size_t page = static_cast<size_t>(*number);
    if (LogDownloadState == LogDownload::Stopped || Devices.at(device).LogLotsWindowOpen == 0) {
        // A stopped transfer, or no window to show it: taken and dropped.
        LogPages[page].Valid = -1;
        e.Valid = -1;
        e.ErrorFlag = 0;
        // The first answer after a stop ends the Stopped state and clears the page requests still
        // queued.
        LogDownloadState = LogDownload::Idle;
        CancelLogPageRequests(device);
        return true;
    }
    LastLogPage = static_cast<int16_t>(page);
    e.Value = Variant(answer);
    // PageNumberOf has made sure of two characters, so this cannot throw; an answer that is too
    // short gives a short text, which CheckLogPage refuses.
    LogPages[page].Text = answer.substr(2, PageTextChars);
    if (!CheckLogPage(static_cast<int>(page))) {
        e.Valid = 0;
        e.ErrorFlag = -1;
        LogPages[page].Valid = 0;
        return false;
    }
    // Must be set before RequestNextLogPage, which would otherwise find this page bad and ask for
    // it again.
    LogPages[page].Valid = -1;
    e.Valid = -1;
    e.ErrorFlag = 0;
    const int16_t next = RequestNextLogPage(device);
    if (next == 100) {
        LogDownloadState = LogDownload::Idle;
        return true;
    }
    // Anything but 0 means that a page is still awaited, so the image cannot be joined yet.
    if (next != 0) return true;
    LogDownloadState = LogDownload::Idle;
    JoinLogPages();
    if (ParseLogImage(device, LogImage) == 0) {
        MergeLogLots();
        return true;
    }
    // ParseLogImage has already asked for the faulty lot's pages again. The first three failures
    // let those requests run and the join is tried again after their answers; the fourth reports
    // the damage, cancels them and returns to Idle.
    ++LogParseRetries;
    if (LogParseRetries > 3) {
        LogParseRetries = 0;
        ShowMessage(Txt::LotDamagedFourTimes, Platform::MbCritical, Txt::InstrumentLogDownload);
        CancelLogPageRequests(device);
        LogDownloadState = LogDownload::Idle;
    }
    return true;
}

// ---------------------------------------------------------------- lots and samples

int16_t ParseLogImage(int device, const std::string& image) {
    std::vector<LogLot> raw = LogImage::SplitLogImage(image);
    LogLotCount = static_cast<int16_t>(raw.size());
    NewLogLotsToShow = 0;
    const int faulty = LogImage::CheckLotHeaders(raw);
    // Stored before the fault is handled, because RequestLotPages reads the lot's page range from
    // this table.
    LogLotsRaw = Table(raw);
    if (faulty != 0) {
        RequestLotPages(device, faulty);
        return static_cast<int16_t>(faulty);
    }
    NewLogLotsToShow = -1;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Works on raw, not on the copy in LogLotsRaw, so the table is written again on both ways
        // out of the loop.
        if (!LogImage::ComputeLotTimes(raw[i])) {
            LogLotsRaw = Table(raw);
            RequestLotPages(device, static_cast<int>(i) + 1);
            return static_cast<int16_t>(i + 1);
        }
    }
    LogLotsRaw = Table(raw);
    // Reached only when every lot passed. After a fault the sorted and unique tables and
    // LogLotsReady keep what they held before.
    std::vector<LogLot> sorted = LogImage::SortLotsByEnd(raw);
    std::vector<LogLot> unique = LogImage::DropDuplicateLots(sorted);
    LogLotsSorted = Table(sorted);
    LogUniqueLotCount = static_cast<int16_t>(unique.size());
    LogLotsUnique = Table(unique);
    LogLotsReady = -1;
    return 0;
}

void RequestLotPages(int device, int lot) {
    if (lot < 1 || lot >= static_cast<int>(LogLotsRaw.size())) return;
    const LogLot& l = LogLotsRaw[static_cast<size_t>(lot)];
    // A lot without a page range asks for nothing.
    if (l.FirstPage < 1 || l.LastPage < 1) return;
    for (int p = l.FirstPage; p <= l.LastPage && p <= PageCount; ++p) {
        // Makes the page count as missing again, so RequestNextLogPage cannot return 0, and the
        // image is not joined, until a new answer has come. A lot on pages 3 to 5 repeats three
        // pages.
        LogPages[static_cast<size_t>(p)].Answered = 0;
        RequestLogPage(device, p);
    }
}

void MergeLogLots() {
    // Without unique lots LogLots stays as it is.
    if (LogUniqueLotCount == 0) return;
    std::vector<LogLot> unique(LogLotsUnique.begin() + 1, LogLotsUnique.end());
    std::vector<LogLot> joined = LogImage::MergeLogLots(std::move(unique));
    while (static_cast<int>(joined.size()) < LogLotCount) joined.emplace_back();
    // Padded with empty records up to the number of lots found: if 10 lots shrink to 7, three
    // empty ones follow, and the table has 11 elements with record 0.
    LogLots = Table(std::move(joined));
}

void ClearLogSamples() { LogSamples.assign(1, LogSample{}); }

int16_t ExpandLogLot(int lot) {
    ClearLogSamples();
    LogImage::Expansion x = LogImage::ExpandLogLot(Lot(lot));
    // Appended behind the empty sample 0, so sample n is at index n.
    LogSamples.insert(LogSamples.end(), x.samples.begin(), x.samples.end());
    if (!x.cut) return 0;
    LogLots[static_cast<size_t>(lot)].Valid = 0;
    return static_cast<int16_t>(lot);
}

bool StoreLotSamples() {
    // Declared outside the try block so that the handler can roll back; still null there when
    // opening the database failed.
    std::unique_ptr<Platform::Database> db;
    try {
        db = Registry::OpenNetworkDatabase();
        db->BeginTrans();
        db->Execute("DELETE FROM MeasLogData");
        for (size_t i = 1; i < LogSamples.size(); ++i) {
            const LogSample& s = LogSamples[i];
            if (s.Valid == 0) continue;
            db->Execute("INSERT INTO MeasLogData (\"Date\", \"Time\", pH, mV, temp) VALUES (?, ?, ?, ?, ?)",
                        {s.Date, s.Time, LogImage::StoredPH(s.pH), s.mV, LogImage::StoredTemp(s.Temp)});
        }
        db->CommitTrans();
        return true;
    } catch (const Platform::DbError& e) {
        // The error may come from before the transaction began, when there is nothing to roll
        // back.
        if (db && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (const Platform::DbError&) {
                Trace::GaveUp("rolling back the log transaction");
                // The database gives up the transaction when its connection closes.
            }
        }
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::SamplesLotCouldNotStored), {e.what()}),
                         Platform::MbCritical, LanguageTexts(Txt::InstrumentLogData));
        return false;
    }
}

// ---------------------------------------------------------------- erase and state

void PollLogEraseEnd(int device) {
    if (LogDownloadState != LogDownload::EraseAcknowledged) return;
    // Once set, the flag stays, so each later call in this state queues the query again.
    // Acknowledged at tick 10000, a call at 14000 does nothing and one at 15000 asks.
    if (Platform::TickMs() - LogEraseAckTime >= EraseWaitMs) LogEraseWaitOver = -1;
    if (LogEraseWaitOver != 0) QueueEraseQuery(device, CommandTemplates.at(device).at(EraseQueryEntry).Mnemonic);
}

void ShowLogCommandResult(int device, int outcome) {
    if (Devices.at(device).LogLotsWindowOpen == 0) return;
    // The grid is emptied before the message, which holds up this function until it is answered.
    if (g_view) g_view->ClearLogLotsGrid();
    if (outcome == 1)
        ShowMessage(Txt::LogErased, Platform::MbInformation, Txt::EraseLog);
    else if (outcome == 2 || outcome == 3)
        ShowMessage(Txt::EraseNotConfirmed, Platform::MbExclamation, Txt::EraseLog);
}

void ClearLogTables() {
    // One empty record is left in each table rather than none: MergeLogLots starts from begin() +
    // 1, which needs element 0.
    LogLotsRaw.assign(1, LogLot{});
    LogLotsSorted.assign(1, LogLot{});
    LogLotsUnique.assign(1, LogLot{});
    LogLots.assign(1, LogLot{});
    for (int p = 1; p <= PageCount; ++p) LogPages[static_cast<size_t>(p)] = LogPage{};
}

// Leaves the lot tables and LogParseRetries alone; ResetLogDownload covers those as well.
void InitLogRecords() {
    ClearLogSamples();
    LogDownloadState = LogDownload::Idle;
    LogEraseAckTime = 0;
    LogLotCount = 0;
    LastLogPage = 0;
    LogImage.clear();
    LogDataShown = 0;
    LogEraseWaitOver = 0;
    LogLotsReady = 0;
    LogUniqueLotCount = 0;
    for (int p = 1; p <= PageCount; ++p) LogPages[static_cast<size_t>(p)] = LogPage{};
    LogLotSelected = 0;
    NewLogLotsToShow = 0;
}

void ResetLogDownload() {
    InitLogRecords();
    ClearLogTables();
    // Neither call above touches this counter; left standing, failures of an earlier download
    // would count towards the limit of the next.
    LogParseRetries = 0;
}

void InstallEngineHooks() {
    // The hooks capture nothing, so installing them a second time changes nothing.
    LifeHooks::CancelLogPageRequests = [](int16_t device) { CancelLogPageRequests(device); };
    LifeHooks::ShowLogCommandResult = [](int16_t device, int outcome) { ShowLogCommandResult(device, outcome); };
    LifeHooks::PollLogEraseEnd = [](int16_t device) { PollLogEraseEnd(device); };
}

}  // namespace LogData

// The download back to its start: no pages, no lots.
KV_REGISTER_STATE_RESET(LogData::ResetLogDownload);
