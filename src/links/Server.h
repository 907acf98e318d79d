#pragma once
// A multi-client TCP server as a small control: socket 1 listens, and every
// client that connects gets a socket of its own with the next index; a socket
// the client closes goes again. Its sockets are the program's TCP socket
// control (Platform::TcpClient); their events are raised by Poll, which the
// control's own timer calls every 20 ms. No window of the program carries one.
// The events name a client by its host name and its address. The name is
// looked up without holding the program (the socket control's own lookup, on a
// thread of its own), so a client's events wait for it: SocketOpened comes once
// the name is known, and the client's arrivals and close after it.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <set>

class QTimer;
namespace Platform { class TcpClient; }

class Server : public QWidget {
    Q_OBJECT
public:
    explicit Server(QWidget* parent = nullptr);
    ~Server() override;

    // Sockets by index; 1 is the listening socket.
    std::map<int, std::unique_ptr<Platform::TcpClient>> Winsock;

    int ServerPort() const;
    QString ServerIP() const;
    // Sockets in the array minus the listening one.
    int ConnectionCount() const { return static_cast<int>(Winsock.size()) - 1; }
    // "Returns the state of the server.": "Closed" or "Running".
    QString state() const { return state_; }

    // "Starts server process": binds socket 1 to the port and address (empty: its
    // own address) and listens; true once it listens.
    bool StartServer(int LocalPort, const QString& LocalIP);
    // "Stops server process": closes socket 1 and every client socket.
    void StopServer();
    // "Send data to a  remote computer.": to one client socket, or to every one
    // in index order with -1. Errors are ignored.
    void SendData(const QByteArray& Data, int SckIndex);
    void CloseSocket(int SckIndex);
    // The client's host name ("" while it is looked up), its address.
    QString GetRemoteHost(int SckIndex) const;
    QString GetRemoteIP(int SckIndex) const;
    int GetBytesReceived(int SckIndex) const;
    int GetLocalPort(int SckIndex) const;
    int GetState(int SckIndex) const;

    // Takes connection requests, arrivals and closes of every socket and raises the events.
    void Poll();

signals:
    void DataArrival(const QString& remoteHost, const QString& remoteIP, int bytesTotal, const QByteArray& data,
                     int index);
    // Declared for the control's users; the control never raises it.
    void Error(int number, const QString& description, int index);
    void SocketOpened(const QString& remoteHost, const QString& remoteIP, int localPort, int index);
    void SocketClosed(const QString& remoteHost, const QString& remoteIP, int localPort, int index);
    void ServerStarted();
    void ServerStopped();
    void StartFailed();

protected:
    // The control keeps its size whatever its container gives it.
    void resizeEvent(QResizeEvent* event) override;

private:
    Platform::TcpClient* Socket(int index) const;
    void ConnectionRequest(int requestId);

    // The client sockets whose SocketOpened waits for their peer's name.
    std::set<int> unannounced_;
    QString state_ = QStringLiteral("Closed");
    QTimer* timer_;
};
