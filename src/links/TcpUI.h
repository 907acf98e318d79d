#pragma once
// The TCP link to the cellular unit in GPRS mode: the unit is a TCP server at
// the selected location's address ([Internet] Port of the product ini, 80 when
// empty). The program connects with its TCP client (WS), greets the unit with
// "GCR" until it sends its ready prompt ("RDY", the challenge, CR) and leaves the
// connection open for the log-in and the instrument traffic. A unit that is busy
// answers "WAT" and closes the connection; the program then connects and greets
// again. With GprsCall "1" a modem call to the location's phone number wakes the
// unit first. Every wait is a step of the log-in's dialogue (Dialogue::Task),
// resumed by its timer, and stops on ConnectCancelled.
#include <cstdint>

#include "platform/Dialogue.h"

namespace TcpUI {

// Results of ConnectGprsUnit.
enum GprsResult : int16_t {
    GprsReady = 1,          // ready prompt received; the connection stays open
    GprsNoConnection = 2,   // no connection, or the unit did not close after "WAT"
    GprsNoGreeting = 3,     // no ready or wait answer to the greeting
    GprsNoGreetingAgain = 4,// no ready answer after reconnecting
    GprsCancelled = 5,
    GprsFailed = 6,         // a failure already reported to the operator (text 5326, another copy)
};

// Results of DialBeforeGprs.
enum CallResult : int16_t { CallGoOn = 0, CallRetry = 1, CallCancel = 2 };

// Language texts of the link.
enum Texts : int {
    TxtCallFailedAsk = 5342,    // the call before the GPRS link failed: retry?
    TxtUnitAnswered = 5343,     // the unit answered the wake-up call
};

// Connection attempts (first and retries) and greetings (first and repeats).
constexpr int ConnectAttempts = 6;
constexpr int Greetings = 13;

// [Internet] Port of the product ini, read now; 80 when missing or empty.
// Throws std::invalid_argument for a value that is no port number.
int InternetPort();

// One connection attempt to the selected location's address; the client's
// state when it ended (7 connected). Another running copy of the program is told
// "Client already open!" and refused; a port or host the client cannot take is a
// run-time failure (both thrown, see the .cpp).
Dialogue::Task<int16_t> OpenTcpConnection();
// Connection and greeting; the log-in passes start state 1 (which must outlive
// the step).
Dialogue::Task<int16_t> ConnectGprsUnit(int16_t& startState);
// The modem call that wakes the unit, with its questions.
Dialogue::Task<int16_t> DialBeforeGprs();
// Closes the TCP client unless it is closed.
void CloseTcpLink();

}  // namespace TcpUI
