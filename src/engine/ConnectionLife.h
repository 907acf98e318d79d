#pragma once
// The life of a device's connection: connect (start, identify, find its
// protocol), the once-a-second work of the 1000 ms timer, going online and
// offline, losing and regaining the answers, and disconnecting one device or all.
#include <cstddef>
#include <vector>

namespace Core {

// Starts the device and waits, letting window events (and so the engine's
// timers) run behind the wait dialog, until the instrument has identified itself,
// the identification failed, the operator chose Cancel All or (remote modem) the
// call ended. True when the device was started and identified. A device that was
// not identified is disconnected again, unless keepUnanswered and it gave no
// answer at all: it then stays connected and the polling asks it again (one
// send a try) until it answers.
bool ConnectDevice(int device, bool keepUnanswered = false);
// Connects the devices one after another as one batch (Connect All): no periodic
// requests meanwhile; Cancel All ends the batch. Returns the devices identified.
// With unanswered, the devices that gave no answer are kept connected for the
// polling to ask again and listed there.
std::vector<int> ConnectBatch(const std::vector<int>& devices, std::vector<int>* unanswered = nullptr);
// Tells the operator, in one message, which devices of a Connect All batch
// (from the Device menu or through a modem call) gave no answer and are asked
// again by the polling, out of the batchSize devices it started. Nothing with
// an empty list.
void TellNotAnsweredAtConnectAll(const std::vector<int>& devices, size_t batchSize);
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
// The body of the 1000 ms timer: answer dispatch, polling of every device, window
// refresh; guarded against re-entry. A failure of one step does not stop the next.
void MeasQueryTimer();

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
