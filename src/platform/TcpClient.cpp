/*
 * Runs outgoing, listening and accepted TCP connections as a state machine over non-blocking
 * sockets. Connect, Listen and Accept set a control up; Poll then moves it on, sends out_ and
 * fills in_. The events run inside these calls, so a handler may close or reconnect the control in
 * the middle of them. Only the name lookups use threads: they write to shared records, publish
 * them through an atomic flag and touch no control. A request id is the accepted descriptor
 * itself, and takenRequests tells the listening control which ones Accept has taken over.
 */
#include "platform/TcpClient.h"

#include "platform/StateRegistry.h"
#include "platform/Trace.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace Platform {
namespace {

// Connection requests taken by Accept while their event ran.
std::set<int> takenRequests;

// The lookups a test put in; empty: the system's resolver.
HostLookup hostLookup;
PeerNameLookup peerNameLookup;

addrinfo StreamHints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

}  // namespace

void SetHostLookup(HostLookup lookup) { hostLookup = std::move(lookup); }

void SetPeerNameLookup(PeerNameLookup lookup) { peerNameLookup = std::move(lookup); }

// A host name's lookup, shared by the client and the lookup's thread: the one
// that lets it go last frees it, so a client closed meanwhile waits for nothing.
struct TcpClient::Lookup {
    std::string host, port;
    HostLookup lookup;
    int rc = EAI_FAIL;
    addrinfo* result = nullptr;
    std::atomic<bool> done{false};
    int ended = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // readable once done

    Lookup() = default;
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    ~Lookup() {
        if (result) freeaddrinfo(result);
        if (ended >= 0) ::close(ended);
    }
    void Run() {
        if (lookup) {
            rc = lookup(host, port, &result);
        } else {
            const addrinfo hints = StreamHints(0);
            rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &result);
        }
        // Publishes rc and result: the release pairs with the acquire in Poll, which reads neither
        // before it sees the flag. The flag is set ahead of the write to ended, so a Poll woken by
        // the descriptor finds the lookup done.
        done.store(true, std::memory_order_release);
        const uint64_t one = 1;
        if (ended >= 0 && ::write(ended, &one, sizeof one) < 0) {
            // the flag alone tells the next Poll
        }
    }
};

// An accepted peer's host name, shared by the control and the lookup's thread
// as a host name's lookup is.
struct TcpClient::PeerName {
    std::string address;
    sockaddr_storage peer{};
    socklen_t length = 0;
    PeerNameLookup lookup;
    std::string name;
    std::atomic<bool> done{false};

    void Run() {
        if (lookup) {
            name = lookup(address);
        } else {
            char host[NI_MAXHOST] = {};
            // NI_NAMEREQD makes the call fail when there is no name, instead of giving the number
            // as text; name then stays empty and the address is used below.
            if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), length, host, sizeof host, nullptr, 0,
                            NI_NAMEREQD) == 0)
                name = host;
        }
        // An address without a name is known by the address.
        if (name.empty()) name = address;
        // Set last, since RemoteHostName reads name from the other thread as soon as it sees the
        // flag.
        done.store(true, std::memory_order_release);
    }
};

TcpClient::~TcpClient() { CloseSocket(); }

int TcpClient::Descriptor() const { return fd_ >= 0 ? fd_ : lookup_ ? lookup_->ended : -1; }

void TcpClient::CloseSocket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Gives up only this control's share: a lookup still running holds its own and ends unseen,
    // its result freed with the record.
    lookup_.reset();
    peer_.reset();
}

std::string TcpClient::Unreached(const std::string& why) const {
    return "Connection to " + RemoteHost + ":" + std::to_string(RemotePort) + " not made: " + why;
}

void TcpClient::RaiseError(int number, const std::string& description) {
    // Closed and marked as Error before the event, so a handler finds the final state and can
    // start a new Connect at once. That Connect may already have replaced fd_ and state_ on
    // return, which is why callers leave right after raising an error.
    CloseSocket();
    state_ = Error;
    lastError_ = number;
    // What happened, in its own words: a host name not found, a connection
    // refused or reset.
    Trace::Append(Trace::TimeStamp() + " TCP error " + std::to_string(number) + ": " + description);
    if (OnError) OnError(number, description);
}

void TcpClient::Connect() {
    CloseSocket();
    in_.clear();
    out_.clear();
    lastError_ = 0;
    state_ = ResolvingHost;
    const std::string port = std::to_string(RemotePort);
    // A numeric address is taken as it stands: no name server is asked.
    const addrinfo numeric = StreamHints(AI_NUMERICHOST);
    addrinfo* res = nullptr;
    if (getaddrinfo(RemoteHost.c_str(), port.c_str(), &numeric, &res) == 0 && res) {
        state_ = HostResolved;
        ConnectTo(res);
        freeaddrinfo(res);
        return;
    }
    if (res) freeaddrinfo(res);
    auto lookup = std::make_shared<Lookup>();
    lookup->host = RemoteHost;
    lookup->port = port;
    // The thread works on its own copy, so a later SetHostLookup doesn't disturb a lookup under
    // way.
    lookup->lookup = hostLookup;
    try {
        std::thread([lookup] { lookup->Run(); }).detach();
    } catch (const std::system_error& e) {
        // No thread for the lookup: the name is told as one not found, which
        // ends the connect with its message.
        Trace::GaveUp("the host name's lookup");
        RaiseError(ErrHostNotFound, "Host not looked up: " + std::string(e.what()));
        return;
    }
    lookup_ = std::move(lookup);
}

void TcpClient::ConnectTo(const addrinfo* res) {
    int fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        RaiseError(ErrSocket, std::strerror(errno));
        return;
    }
    int one = 1;
    // Sends small writes at once instead of holding them back to be joined with later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int rc = ::connect(fd, res->ai_addr, res->ai_addrlen);
    int e = errno;
    // Stored before any event, so that OnConnect can already send and RaiseError closes the
    // socket.
    fd_ = fd;
    if (rc == 0) {
        state_ = Connected;
        if (OnConnect) OnConnect();
    } else if (e == EINPROGRESS) {
        // The usual answer of a non-blocking connect: the attempt goes on, and Poll asks later how
        // it ended.
        state_ = Connecting;
    } else {
        RaiseError(ErrConnectionRefused, Unreached(std::strerror(e)));
    }
}

void TcpClient::Close() {
    CloseSocket();
    in_.clear();
    out_.clear();
    state_ = Closed;
}

void TcpClient::SendData(const std::string& text) {
    if (state_ != Connected) return;
    out_ += text;
    // Tries to send at once. As this is a full Poll, it also reads, and OnDataArrival, OnClose or
    // OnError may run before SendData returns.
    Poll();
}

void TcpClient::GetData(std::string& out) {
    out = std::move(in_);
    // A moved-from string has no promised content; clearing it makes BytesReceived 0 again.
    in_.clear();
}

void TcpClient::Bind(int localPort, const std::string& localIp) {
    bindPort_ = localPort;
    bindIp_ = localIp;
}

void TcpClient::Listen() {
    CloseSocket();
    in_.clear();
    out_.clear();
    lastError_ = 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(bindPort_));
    if (bindIp_.empty()) {
        a.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (inet_pton(AF_INET, bindIp_.c_str(), &a.sin_addr) != 1) {
        RaiseError(ErrAddressNotAvailable, "Address not available: " + bindIp_);
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        RaiseError(ErrSocket, std::strerror(errno));
        return;
    }
    int one = 1;
    // Lets the port be bound again while old connections on it still linger in TIME_WAIT, as after
    // a restart.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    fd_ = fd;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        RaiseError(ErrAddressInUse, std::strerror(errno));
        return;
    }
    if (::listen(fd, 8) != 0) {
        RaiseError(ErrSocket, std::strerror(errno));
        return;
    }
    state_ = Listening;
}

void TcpClient::Accept(int requestId) {
    // Noted before anything else, so that PollListening, which closes requests not found here,
    // leaves this descriptor open once the event returns.
    takenRequests.insert(requestId);
    CloseSocket();
    in_.clear();
    out_.clear();
    lastError_ = 0;
    int one = 1;
    setsockopt(requestId, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = requestId;
    state_ = Connected;
    // Needs fd_ and state_ set above: RemoteHostIP gives "" unless the control is Connected or
    // Closing.
    LookUpPeerName();
}

namespace {

sockaddr_in NameOf(int fd, bool peer) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (fd >= 0) (peer ? getpeername : getsockname)(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return a;
}

std::string IpText(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &a.sin_addr, text, sizeof text) ? std::string(text) : std::string();
}

}  // namespace

// With a socket open the system is asked, so a control bound to port 0 reports the port it was
// really given.
int TcpClient::LocalPort() const { return fd_ < 0 ? bindPort_ : ntohs(NameOf(fd_, false).sin_port); }

std::string TcpClient::LocalIP() const {
    if (fd_ < 0) return bindIp_.empty() ? "127.0.0.1" : bindIp_;
    const std::string ip = IpText(NameOf(fd_, false));
    // A socket bound to every address has no single one to show, so the loopback address stands
    // for it.
    return ip == "0.0.0.0" ? "127.0.0.1" : ip;
}

std::string TcpClient::RemoteHostIP() const { return state_ == Connected || state_ == Closing ? IpText(NameOf(fd_, true)) : ""; }

void TcpClient::LookUpPeerName() {
    auto peer = std::make_shared<PeerName>();
    peer->address = RemoteHostIP();
    peer->length = sizeof peer->peer;
    // On failure the length 0 makes getnameinfo fail too, and the name falls back to the address
    // text.
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&peer->peer), &peer->length) != 0) peer->length = 0;
    peer->lookup = peerNameLookup;
    peer_ = peer;
    try {
        std::thread([peer] { peer->Run(); }).detach();
    } catch (const std::system_error&) {
        Trace::GaveUp("the peer's name lookup");
        // No thread for the lookup: the peer is known by its address.
        peer->name = peer->address;
        peer->done.store(true, std::memory_order_release);
    }
}

std::string TcpClient::RemoteHostName() const {
    return peer_ && peer_->done.load(std::memory_order_acquire) ? peer_->name : std::string();
}

bool TcpClient::PeerNameLookingUp() const { return peer_ && !peer_->done.load(std::memory_order_acquire); }

void TcpClient::PollListening() {
    // fd_ is read again on each round, because a handler may close this control or have it accept
    // the request itself.
    while (fd_ >= 0) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) return;
        // The handler must call Accept before it returns; afterwards the descriptor is closed
        // unless it is in takenRequests. Erasing the entry matters as well, since the system
        // reuses descriptor numbers.
        if (OnConnectionRequest) OnConnectionRequest(client);
        // Taken by Accept on another control, or refused.
        if (takenRequests.erase(client) == 0) ::close(client);
    }
}

void TcpClient::Poll() {
    if (state_ == ResolvingHost && lookup_) {
        if (!lookup_->done.load(std::memory_order_acquire)) return;
        // Moved out of the member, so Descriptor turns to the new socket, while found keeps the
        // address list alive through ConnectTo even if a handler starts another Connect.
        const std::shared_ptr<Lookup> found = std::move(lookup_);
        if (found->rc != 0 || !found->result) {
            RaiseError(ErrHostNotFound, "Host not found: " + found->host);
            return;
        }
        state_ = HostResolved;
        ConnectTo(found->result);
    }
    if (fd_ < 0) return;
    if (state_ == Listening) {
        PollListening();
        return;
    }
    if (state_ == Connecting) {
        pollfd p{fd_, POLLOUT, 0};
        // Timeout 0 only looks. The socket turns writable when the attempt ends, well or badly,
        // and SO_ERROR tells which: 0 for a connection made, otherwise the reason.
        if (::poll(&p, 1, 0) <= 0) return;
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            RaiseError(ErrConnectionRefused, Unreached(std::strerror(err)));
            return;
        }
        state_ = Connected;
        if (OnConnect) OnConnect();
        // OnConnect may have closed the control.
        if (fd_ < 0) return;
    }
    if (state_ != Connected && state_ != Closing) return;
    // Each round drops what the socket took: of 10000 bytes waiting, a send of 4096 leaves 5904
    // for the next round. MSG_NOSIGNAL turns a broken connection into an error here instead of a
    // SIGPIPE that would end the program.
    while (state_ == Connected && !out_.empty()) {
        ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            out_.erase(0, static_cast<size_t>(n));
            sent_ += static_cast<uint64_t>(n);
            continue;
        }
        // The socket is full or the call was interrupted; the rest stays in out_ for the next
        // Poll.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        RaiseError(ErrConnectionReset, std::strerror(errno));
        return;
    }
    // Bytes left from earlier Polls don't raise the event again by themselves, but they count in
    // its total: with 10 unread and 5 new, OnDataArrival gets 15.
    size_t before = in_.size();
    bool peerClosed = false;
    char buf[4096];
    while (true) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            in_.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            peerClosed = true;
            break;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
        // Kept because the handler on the next line may change errno. What arrived before the
        // failure is handed over first, as RaiseError follows with the close.
        int e = errno;
        if (in_.size() > before && OnDataArrival) OnDataArrival(static_cast<int>(in_.size()));
        RaiseError(ErrConnectionReset, std::strerror(e));
        return;
    }
    if (in_.size() > before && OnDataArrival) OnDataArrival(static_cast<int>(in_.size()));
    // The data event came first, so the last bytes can be read before OnClose. Later Polls meet
    // the end of the stream again, but the state is then Closing and the event isn't repeated. The
    // socket stays open until the control closes it.
    if (peerClosed && state_ == Connected) {
        state_ = Closing;
        if (OnClose) OnClose();
    }
}

}  // namespace Platform

KV_REGISTER_START_VALUE(Platform::takenRequests, {});
// Registered as wiring, apart from takenRequests, so a reset of the state alone leaves a test's
// lookups in place.
KV_REGISTER_WIRING_RESET([] {
    Platform::hostLookup = nullptr;
    Platform::peerNameLookup = nullptr;
});
