#pragma once
// The life of a device's connection: connect (start, identify, find its
// protocol), the once-a-second work of the 1000 ms timer, going online and
// offline, losing and regaining the answers, and disconnecting one device or all.
#include <cstddef>
#include <functional>
#include <vector>

struct QueuedCommand;

namespace Core {

// What a connect found: the devices it started and identified, those that
// gave no answer at all (kept connected for the polling to ask again, when the
// connect keeps them), how many it started, and whether it was cancelled
// (Cancel All, Disconnect All, the call ended).
struct ConnectOutcome {
    std::vector<int> identified;
    std::vector<int> unanswered;
    std::vector<int> started;
    bool cancelled = false;
};
using ConnectDone = std::function<void(const ConnectOutcome&)>;

// Connects the devices one after another: Device > Connect of one device, a
// batch of several (Connect All, the devices of a modem call). Returns at once;
// false, starting nothing, while another connect runs. For each device (the
// cellular unit's log-in first where the link has one) the device is started
// and its identification waited for behind the wait dialog: a state that the
// line's ticks advance (AdvanceConnect), never a loop of its own, so whatever
// else runs meanwhile (a question of a log workbook, a modal window) holds
// nothing of it. A device identified goes on; one that was not is disconnected
// again, unless keepUnanswered and it gave no answer at all: it then stays
// connected and the polling asks it again (one send a try) until it answers.
// Cancel All ends the connect at the device it waits for; the next connect
// starts afresh, whatever ended the last one. No periodic requests
// go out until the last device's outcome is in; `done` gets the outcome from
// the event queue once the tick that found it has returned, outside the
// timers' slots (FinishConnect).
bool StartConnect(const std::vector<int>& devices, bool keepUnanswered, ConnectDone done);
// A connect waits for an identification (or its outcome waits for FinishConnect).
bool ConnectRunning();
// A no-answer of the device's identification that is no outcome of the
// connect waiting for the device: it went out only before the connect began
// (the polling's try, sent once) or never (ended unsent behind a probe the
// device left unanswered). The device is then asked by the connect's own
// identification in the protocol it speaks now, with all its sends (queued
// again unless it is queued or on the line), and true is returned; the
// no-answer moves no protocol trial and gives up nothing.
bool NoAnswerBeforeConnect(int device, const QueuedCommand& noAnswer);
// One step of the running connect, on every tick of the line: the waited
// device's identification answer is taken as it comes (not at the next
// once-a-second dispatch), its outcome found, and the next device started at
// once, so that its first request follows the answer within a tick.
void AdvanceConnect();
// Hands the outcome to the connect's caller (windows to open, notices): run
// after a tick from the event queue, never inside a timer's slot, since what
// it does may ask the operator. Nothing while none waits, or while one of the
// waits with a loop of their own runs beneath (Platform::ScopedWait; it is
// left for a later tick).
void FinishConnect();
// Tells the operator, in one message, which devices of a Connect All batch
// (from the Device menu or through a modem call) gave no answer and are asked
// again by the polling, out of the batchSize devices it started: of the
// devices that gave none, those still connected and waiting for their first
// answer as it is told. Nothing when none is left.
void TellNotAnsweredAtConnectAll(const std::vector<int>& unanswered, size_t batchSize);
// The Work Online switch: going online starts every device whose window is open.
void ChangeWorkOnlineState(bool online);
// Stops the device's communication: not connected, not answering, queues and
// values dropped, command table reset; closes the cellular-unit link when no
// device answers any more; spreads the poll periods of the other windows.
void DisconnectDevice(int device);
// Disconnects every configured and enabled device and stops the 20 ms timer.
void DisconnectAll();
// Gives the device-window factory the engine's part of opening and closing a
// window (disconnect, the after-connect flag, the poll periods), where no other
// part has installed its own.
void InstallWindowServices();
// Drops whatever waits in the input of the line.
void FlushInput();
// The once-a-second tick of the main window's 1000 ms timer: answer dispatch,
// polling of every device, window refresh. A failure of one step does not stop
// the next; the notices a step raises are shown without waiting; a tick that
// comes while one runs (from a wait that lets events run) does nothing.
void SecondTick();
// The step after that tick, run from the event queue once the tick has
// returned: what a connect found (FinishConnect), then the windows of devices
// that answered late (OpenWaitingWindows), either of which may ask the
// operator while the next ticks run. Never inside the tick: called while a
// tick runs, it does nothing (the tick's own step follows it).
void AfterSecondTick();

}  // namespace Core

namespace Global {
// Disconnects every device, closes all device-related windows, the graph windows
// and the wait dialog, and marks the port to be opened again.
void DisconnectAllAndCloseWindows();
}  // namespace Global

namespace Remote {
// Timer intervals while a remote keypad window is open: a KV 676 device runs the
// scheduler at 20 ms, tmrMeasQuery at 20 ms and the 1000 ms timer at 100 ms; the
// other families only tmrMeasQuery at 300 ms.
void SetSessionTimers(int device);
// Back to 1000 ms for tmrMeasQuery and the once-a-second timer, and the scheduler
// to the interval it had when the session began.
void RestoreSessionTimers();
}  // namespace Remote
