#pragma once
// The gateway of a remote RS-485 network reached through the modem (CommMode 2
// without CelvoxLink). Some gateways ask for the master device's password
// ("RDY" alone on a line after the call's CONNECT) and pass nothing on to the
// instruments until they have it; others pass everything at once. Which kind
// answers a number is learned from the calls and kept in section [Gateways] of
// kv41700.ini (the number dialled = 1 when its gateway asks, 0 when a call
// showed that it does not), so that every call to a gateway that asks gives it
// the password first, whatever protocol its devices speak, and a call to one
// that does not ask waits for nothing.
//
// Each call also keeps what became of the gateway's prompt, so that a call
// whose devices all stay silent because the prompt went unanswered tells the
// operator that, rather than sending them to check the instruments.
#include <string>

namespace RemoteGateway {

// What the call made of the gateway's password prompt.
enum class Prompt {
    None,         // none came (yet)
    Answered,     // the password was given and accepted
    Unexpected,   // it came while the devices were being asked: nothing answered it
    NoPassword,   // it came, and the location has no master device password to give
    NotAccepted,  // the password was given and got no acceptance
};

// Language texts of the notices: none of the call's devices answered because
// the gateway's prompt went unanswered, the location has no master device, or
// the password was not accepted. Each says the call is hung up.
enum Texts : int {
    TxtPromptUnexpected = 975,
    TxtNoMasterPassword = 976,
    TxtPasswordNotAccepted = 977,
};

// True when the gateway of a remote network answers this number and has asked
// for the password on an earlier call.
bool Asks(const std::string& number);
// Notes what a call to this number showed of its gateway; written to
// kv41700.ini when it differs from what the file holds (a file that cannot be
// written keeps it for this run of the program).
void Remember(const std::string& number, bool asks);

// True when the words hold the gateway's prompt: a line that is "RDY" alone.
bool HoldsPrompt(const std::string& words);

// A call to the number came up: its prompt is none yet, and on a remote network
// without the cellular unit every byte the engine reads or drops is watched
// for the prompt until the call ends.
void CallConnected(const std::string& number);
// The call has ended: nothing more is watched.
void CallEnded();
// Bytes of the call that the engine read or dropped. A prompt among them went
// unanswered: the call notes it, and the number is remembered as one whose
// gateway asks.
void Hear(const std::string& bytes);
// The wait after the CONNECT has dealt with the prompt (it reads the line
// itself meanwhile; nothing is watched while it runs).
void SetWatching(bool on);
void SetPrompt(Prompt prompt);
Prompt CallPrompt();
// The notice for a call none of whose devices answered when its gateway's
// prompt went unanswered (0 when the prompt is not why).
int SilenceText();

}  // namespace RemoteGateway
