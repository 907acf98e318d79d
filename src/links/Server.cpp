/*
 * Keeps the listening socket and one socket per client in the Winsock map, and turns their states
 * into Qt signals. The timer runs Poll, and a request on the listener leads to ConnectionRequest,
 * which adds a client to the map and to unannounced_. Later passes tell that client's opening,
 * then its data, then its close. Slots run in the middle of a pass and may remove sockets, so Poll
 * looks an index up again before it relies on the socket.
 */
#include "links/Server.h"

#include <QTimer>

#include <vector>

#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "platform/Twips.h"

using Platform::TcpClient;

// The listener made here stays in the map through StopServer. The Winsock.at(1) calls and the
// numbering in ConnectionRequest rely on finding it there.
Server::Server(QWidget* parent) : QWidget(parent) {
    setObjectName("Server");
    // 1440 twips make an inch, so 420 twips are 28 pixels at 96 dpi.
    setFixedSize(Platform::TwipsToPixels(420), Platform::TwipsToPixels(420));
    Winsock[1] = std::make_unique<TcpClient>();
    Winsock[1]->OnConnectionRequest = [this](int requestId) { ConnectionRequest(requestId); };
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_->start(Platform::TimerMs(20));
}

// Defined here because the header only declares TcpClient, and deleting the sockets held by
// unique_ptr needs the complete type.
Server::~Server() = default;

// Uses find, since operator[] would add an empty entry for an unknown index. The map keeps
// ownership: the pointer is good only until that entry is erased.
TcpClient* Server::Socket(int index) const {
    auto it = Winsock.find(index);
    return it == Winsock.end() ? nullptr : it->second.get();
}

int Server::ServerPort() const { return Winsock.at(1)->LocalPort(); }

QString Server::ServerIP() const { return QString::fromStdString(Winsock.at(1)->LocalIP()); }

bool Server::StartServer(int LocalPort, const QString& LocalIP) {
    TcpClient& listener = *Winsock.at(1);
    const std::string ip = LocalIP.isEmpty() ? listener.LocalIP() : LocalIP.toStdString();
    // Only the listener is closed before it is bound again; client sockets of an earlier start
    // stay in the map.
    listener.Close();
    listener.Bind(LocalPort, ip);
    listener.Listen();
    // Until the socket listens or fails.
    while (listener.State() != TcpClient::Listening && listener.State() != TcpClient::Error)
        Platform::WaitLook(Platform::PortLookMs);
    if (listener.State() == TcpClient::Error) {
        emit StartFailed();
        return false;
    }
    state_ = QStringLiteral("Running");
    emit ServerStarted();
    return true;
}

// Clients are dropped without SocketClosed; ServerStopped is the one signal raised here. With only
// index 1 left, the next client gets index 2 again.
void Server::StopServer() {
    Winsock.at(1)->Close();
    for (auto it = Winsock.begin(); it != Winsock.end();) {
        if (it->first == 1) {
            ++it;
            continue;
        }
        it->second->Close();
        // erase returns the entry after the removed one, so the loop steps forward only for the
        // listener.
        it = Winsock.erase(it);
    }
    unannounced_.clear();
    state_ = QStringLiteral("Closed");
    emit ServerStopped();
}

void Server::SendData(const QByteArray& Data, int SckIndex) {
    const std::string bytes = Data.toStdString();
    if (SckIndex == -1) {
        for (auto& [index, socket] : Winsock) {
            if (index == 1) continue;
            socket->SendData(bytes);
            Platform::WaitPass();
        }
        return;
    }
    if (TcpClient* s = Socket(SckIndex)) s->SendData(bytes);
}

void Server::CloseSocket(int SckIndex) {
    if (TcpClient* s = Socket(SckIndex)) s->Close();
}

// Here and in the getters below, an index without a socket gives an empty text or 0 rather than an
// error.
QString Server::GetRemoteHost(int SckIndex) const {
    const TcpClient* s = Socket(SckIndex);
    return s ? QString::fromStdString(s->RemoteHostName()) : QString();
}

QString Server::GetRemoteIP(int SckIndex) const {
    const TcpClient* s = Socket(SckIndex);
    return s ? QString::fromStdString(s->RemoteHostIP()) : QString();
}

int Server::GetBytesReceived(int SckIndex) const {
    const TcpClient* s = Socket(SckIndex);
    return s ? s->BytesReceived() : 0;
}

int Server::GetLocalPort(int SckIndex) const {
    const TcpClient* s = Socket(SckIndex);
    return s ? s->LocalPort() : 0;
}

int Server::GetState(int SckIndex) const {
    const TcpClient* s = Socket(SckIndex);
    return s ? s->State() : 0;
}

void Server::ConnectionRequest(int requestId) {
    // The map is sorted, so its last key is the highest. With sockets 1, 2 and 4 the new client
    // gets 5; the gap at 3 is not filled.
    const int index = Winsock.rbegin()->first + 1;
    auto socket = std::make_unique<TcpClient>();
    socket->Accept(requestId);
    Winsock[index] = std::move(socket);
    // Raised by Poll once the client's host name is known.
    unannounced_.insert(index);
}

void Server::Poll() {
    // The listener goes first, so a client it accepts now is already in the list walked below.
    Winsock.at(1)->Poll();
    std::vector<int> closed;
    // Copied: a handler of an event may close or stop what is walked.
    std::vector<int> clients;
    for (const auto& [index, socket] : Winsock)
        if (index != 1) clients.push_back(index);
    for (int index : clients) {
        TcpClient* client = Socket(index);
        if (!client) continue;
        TcpClient& s = *client;
        s.Poll();
        if (unannounced_.count(index)) {
            // What the client sent, or its close, waits in the socket until
            // the client's opening is told.
            if (s.PeerNameLookingUp()) continue;
            // Taken out before the signal, so a slot that calls Poll again does not announce the
            // client twice.
            unannounced_.erase(index);
            emit SocketOpened(QString::fromStdString(s.RemoteHostName()), QString::fromStdString(s.RemoteHostIP()),
                              s.LocalPort(), index);
            // The slot may have erased this socket, which leaves s dangling. Only its address is
            // compared, and s is not used again unless the map still holds it.
            if (Socket(index) != &s) continue;
        }
        const QString host = QString::fromStdString(s.RemoteHostName());
        if (s.BytesReceived() > 0) {
            std::string data;
            const QString ip = QString::fromStdString(s.RemoteHostIP());
            s.GetData(data);
            emit DataArrival(host, ip, static_cast<int>(data.size()), QByteArray::fromStdString(data), index);
            if (Socket(index) != &s) continue;
        }
        // Tested after the data step, so bytes that came in ahead of the close are delivered
        // before SocketClosed.
        if (s.State() == TcpClient::Closing || s.State() == TcpClient::Error) closed.push_back(index);
    }
    for (int index : closed) {
        TcpClient* client = Socket(index);
        if (!client) continue;
        TcpClient& s = *client;
        emit SocketClosed(QString::fromStdString(s.RemoteHostName()), QString::fromStdString(s.RemoteHostIP()),
                          s.LocalPort(), index);
        s.Close();
        Winsock.erase(index);
        unannounced_.erase(index);
    }
}

void Server::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setFixedSize(Platform::TwipsToPixels(420), Platform::TwipsToPixels(420));
}
