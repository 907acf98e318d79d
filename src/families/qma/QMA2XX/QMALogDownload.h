#pragma once
// Reading an analyzer's log memory (registers 3000h..ACFFh, one byte each) into
// the PC: the entire log as 126 pages queued at once, or the last 24 hours as
// 248-byte blocks read backwards from the log pointer until a block starts two
// calendar days before the analyzer's date, the log start is reached, or one
// round of the memory has been read. The joined hex text (the image) is then
// cut into lots, days and readings (QMALogParser). State lives in QMAState.
#include <cstdint>
#include <string>

namespace QMA2XX {

// How the download reaches the line.
class LogReadLink {
public:
    virtual ~LogReadLink() = default;
    // Queues, at high priority, a read of `count` registers from `reg` whose
    // answer comes back under `code`. A read already queued or on the line is
    // not asked again.
    virtual void ReadRegisters(int device, int code, int reg, int count, int timeoutMs, int answerLen) = 0;
    // Drops every queued read of the device, from both queues.
    virtual void CancelReads(int device) = 0;
};
// The link in use (the engine's unless a test installs its own; null restores).
LogReadLink& ReadLink();
void SetReadLink(LogReadLink* link);

// What the download asks of the analyzer's open log window (LogQMAForm). The
// window registers itself while it is open.
class LogQMAWindow {
public:
    virtual ~LogQMAWindow() = default;
    virtual int GaugeValue() const = 0;
    virtual void SetGaugeValue(int value) = 0;
    // The log is empty: the window closes without asking.
    virtual void CloseWithoutAsking() = 0;
};
void SetLogWindow(LogQMAWindow* window);   // null when it closes
// The device's open log window, or null.
LogQMAWindow* OpenLogWindow(int device);

// ---- set-up and the log window's commands
void InitLogDownload();
void ClearLogReadings();
void InitLogPageTable();
// Get: clears the readings and the page table, then range 1 (last 24 hours,
// state 29) or 2 (entire log, state 23): the other devices' queues emptied, the
// write position and wrap flag read, and for range 1 the log pointer and the
// analyzer's date.
void StartLogDownload(int device, int16_t range);
// Cancel confirmed: the queued reads dropped, state 28.
void CancelLogDownload(int device);
// The log window closed: state 21, the queued reads dropped.
void LogWindowClosed(int device);

// ---- requests
void RequestAllLogPages(int device);
void RequestLogPage(int device, int page);
// -1 while cancelling (not 100: a missing page 99 answers 100); 0 when every
// page is stored; otherwise the lowest missing page + 1, after asking for it
// when no read of it is still out.
constexpr int16_t kMissingCheckCancelled = -1;
int16_t RequestNextMissingLogPage(int device);
bool StoreLogPage(int page, const std::string& text);
void CancelPendingReads(int device);
// The analyzer stopped answering: its own queued reads are dropped. A download
// ends only when it is this analyzer's, and the operator is told so (one box
// that only informs); another analyzer's download goes on.
void AnalyzerLost(int device);
void JoinLogPages();
// Writes the image to QMAEEP.IMG in the program folder: 0 written, 1 failed.
int16_t SaveLogImage();
void RequestLogPointer(int device);
void RequestDeviceDate(int device);
bool RequestPreviousLogBlock(int device);
bool CheckLastDayReached(int device, const std::string& block);

// ---- steps after the answer check has stored entry 139 or 169
void OnLogPointerChecked(int device);
void OnWrapFlagChecked(int device);

// ---- answers the engine passes on (codes 201..326)
void HandleLogAnswer(int device, int code, const std::string& data);
// An invalid answer (exception, other address) to a page or block read.
void HandleLogPageInvalid(int device, int code);
// True while a last-24-hours read runs (no periodic requests meanwhile).
bool LastDayDownloadRunning();

}  // namespace QMA2XX
