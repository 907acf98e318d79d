#pragma once
// The TCP client control over a non-blocking POSIX socket. Nothing waits: Connect
// starts the connection, and Poll, called from the program's timers, finishes it,
// reads what arrived and raises the events. States keep the control's numbers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct addrinfo;

namespace Platform {

// How a host name is looked up: getaddrinfo's host, port and result (a list
// freeaddrinfo frees), its return value. Runs on the lookup's own thread.
using HostLookup = std::function<int(const std::string& host, const std::string& port, addrinfo** result)>;
// Puts in another lookup (a test's); empty puts back the system's resolver.
void SetHostLookup(HostLookup lookup);
// How the host name of an accepted peer is looked up from its address: the
// name, or "" when the address has none. Runs on the lookup's own thread.
using PeerNameLookup = std::function<std::string(const std::string& address)>;
// Puts in another lookup (a test's); empty puts back the system's resolver.
void SetPeerNameLookup(PeerNameLookup lookup);

class TcpClient {
public:
    enum SocketState : int {
        Closed = 0, Open = 1, Listening = 2, ConnectionPending = 3, ResolvingHost = 4,
        HostResolved = 5, Connecting = 6, Connected = 7, Closing = 8, Error = 9,
    };
    // The control's error numbers (LastError, OnError).
    enum ErrorNumber : int {
        ErrAddressInUse = 10048, ErrAddressNotAvailable = 10049, ErrSocket = 10050,
        ErrConnectionReset = 10054, ErrConnectionRefused = 10061, ErrHostNotFound = 11001,
    };

    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    std::string RemoteHost;
    int RemotePort = 0;

    int State() const { return state_; }
    // The socket, for a read notifier; while a host name is looked up, a
    // descriptor that turns readable once the lookup has ended; -1 while there
    // is neither.
    int Descriptor() const;
    // Starts connecting to RemoteHost:RemotePort. A numeric address connects at
    // once, without a lookup. A host name is looked up on a thread of its own:
    // the state stays ResolvingHost until a Poll finds the lookup ended, and
    // that Poll starts the connection (or raises "host not found"). Close, or
    // another Connect, leaves a running lookup to end on its own.
    void Connect();
    void Close();
    // Sends text; nothing is sent unless the state is Connected. What the socket
    // cannot take at once is sent by the next Poll.
    void SendData(const std::string& text);
    // Takes everything received so far.
    void GetData(std::string& out);
    int BytesReceived() const { return static_cast<int>(in_.size()); }
    // Bytes the socket took since the control was made: whoever looks again
    // tells whether anything went out in between.
    uint64_t BytesSent() const { return sent_; }
    // The number of the last error raised (0: none since the last Connect).
    int LastError() const { return lastError_; }

    // The listening side: Bind takes a local port (0 picks a free one) and
    // address (empty: every address of the machine), Listen waits for clients
    // (state Listening, or Error). Each client that asks raises
    // OnConnectionRequest with a request id that Accept takes on another
    // control; a request nobody accepts is refused after the event.
    void Bind(int localPort, const std::string& localIp);
    void Listen();
    void Accept(int requestId);
    int LocalPort() const;
    std::string LocalIP() const;
    // The address of the peer of a connected control ("" when none).
    std::string RemoteHostIP() const;
    // The host name of the peer of a control that accepted a connection,
    // looked up on a thread of its own from Accept on: "" until the lookup has
    // ended, then the name (the address itself when the address has none).
    // "" for a control that accepted none.
    std::string RemoteHostName() const;
    // Whether the peer's name of an accepted connection is still being looked up.
    bool PeerNameLookingUp() const;

    // Finishes a connect, sends what waits, reads what arrived, raises the events.
    void Poll();

    std::function<void()> OnConnect;
    std::function<void(int requestId)> OnConnectionRequest;
    std::function<void(int bytesTotal)> OnDataArrival;
    std::function<void()> OnClose;          // the peer closed the connection
    std::function<void(int number, const std::string& description)> OnError;

private:
    struct Lookup;
    struct PeerName;
    // Raises the error event, and traces what happened (debug mode).
    void RaiseError(int number, const std::string& description);
    // The description of a connection to RemoteHost:RemotePort not made, and why.
    std::string Unreached(const std::string& why) const;
    // Connects to the first address found.
    void ConnectTo(const addrinfo* address);
    void CloseSocket();
    void PollListening();
    // Starts the lookup of an accepted peer's host name.
    void LookUpPeerName();

    int fd_ = -1;
    int state_ = Closed;
    int lastError_ = 0;
    int bindPort_ = 0;
    std::string bindIp_;
    std::string in_, out_;
    uint64_t sent_ = 0;
    // The host name's lookup while it runs (shared with its thread).
    std::shared_ptr<Lookup> lookup_;
    // The peer's name of an accepted connection (shared with its lookup's thread).
    std::shared_ptr<PeerName> peer_;
};

}  // namespace Platform
