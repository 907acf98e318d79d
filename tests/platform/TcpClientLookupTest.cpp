// The TCP client's connect never waits for a name server: a numeric address
// connects without a lookup, a host name is looked up on a thread of its own
// while Poll returns at once, and the connection follows the lookup's end.
#include <gtest/gtest.h>

#include <poll.h>

#include <string>
#include <vector>

#include "HeldHostLookup.h"
#include "TestSupport.h"
#include "platform/TcpClient.h"
#include "platform/Trace.h"

using Platform::TcpClient;

namespace {

using TestSupport::HeldHostLookup;
using TestSupport::LookupEnds;

// Polls both ends until the client is connected and the listener took it.
bool Connects(TcpClient& client, TcpClient& listener, bool& accepted) {
    for (int i = 0; i < 2000 && !(client.State() == TcpClient::Connected && accepted); ++i) {
        client.Poll();
        listener.Poll();
        pollfd p{listener.Descriptor(), POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    return client.State() == TcpClient::Connected && accepted;
}

struct Loopback {
    TcpClient listener;
    bool accepted = false;
    Loopback() {
        listener.Bind(0, "127.0.0.1");
        listener.Listen();
        listener.OnConnectionRequest = [this](int) { accepted = true; };
    }
};

}  // namespace

TEST(TcpClientLookup, ANumericAddressConnectsWithoutALookup) {
    const auto held = HeldHostLookup::Install();
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        Loopback server;
        ASSERT_EQ(server.listener.State(), TcpClient::Listening);
        TcpClient client;
        client.RemoteHost = address;
        client.RemotePort = server.listener.LocalPort();
        client.Connect();
        // "::1" is numeric too: no lookup, refused at once or connecting.
        EXPECT_NE(client.State(), TcpClient::ResolvingHost);
        if (std::string(address) == "127.0.0.1") EXPECT_TRUE(Connects(client, server.listener, server.accepted));
    }
    EXPECT_EQ(held->calls, 0);
}

// A name: Connect and every Poll return while the lookup runs; once it has
// ended the next Poll connects, or raises "host not found" once. A client
// closed during its lookup is left alone by it.
TEST(TcpClientLookup, ANameIsLookedUpWithoutHoldingConnectOrPoll) {
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found ? "found" : "not found");
        const auto held = HeldHostLookup::Install(found);
        Loopback server;
        TcpClient client;
        std::vector<int> errors;
        client.OnError = [&](int number, const std::string&) { errors.push_back(number); };
        client.RemoteHost = "gprs-unit.example";
        client.RemotePort = server.listener.LocalPort();
        client.Connect();
        EXPECT_EQ(client.State(), TcpClient::ResolvingHost);
        for (int i = 0; i < 50; ++i) client.Poll();
        EXPECT_EQ(client.State(), TcpClient::ResolvingHost);
        EXPECT_GE(client.Descriptor(), 0);
        held->Release();
        ASSERT_TRUE(LookupEnds(client));
        EXPECT_EQ(held->Asked(), "gprs-unit.example");
        if (found) {
            EXPECT_TRUE(Connects(client, server.listener, server.accepted));
            EXPECT_TRUE(errors.empty());
        } else {
            client.Poll();
            EXPECT_EQ(client.State(), TcpClient::Error);
            EXPECT_EQ(errors, std::vector<int>{11001});
            EXPECT_EQ(client.Descriptor(), -1);
        }
    }
    const auto held = HeldHostLookup::Install();
    TcpClient client;
    client.RemoteHost = "gprs-unit.example";
    client.RemotePort = 80;
    client.Connect();
    client.Close();
    EXPECT_EQ(client.State(), TcpClient::Closed);
    EXPECT_EQ(client.Descriptor(), -1);
    held->Release();  // the lookup ends on its own; nothing waits for it
    client.Poll();
    EXPECT_EQ(client.State(), TcpClient::Closed);
}

// The system's resolver, on a name every machine knows from its hosts file:
// found, and connected to (its IPv6 address, when it comes first, finds
// nobody listening: refused, but never "host not found").
TEST(TcpClientLookup, TheSystemResolverFindsLocalhost) {
    Loopback server;
    TcpClient client;
    client.RemoteHost = "localhost";
    client.RemotePort = server.listener.LocalPort();
    client.Connect();
    ASSERT_EQ(client.State(), TcpClient::ResolvingHost);
    ASSERT_TRUE(LookupEnds(client));
    if (!Connects(client, server.listener, server.accepted)) {
        EXPECT_EQ(client.State(), TcpClient::Error);
        EXPECT_EQ(client.LastError(), 10061);
    }
}

// In the debug mode the trace tells each error as it was: a name not found, a
// connection refused by the host and port asked.
TEST(TcpClientLookup, TheTraceTellsANameNotFoundFromARefusal) {
    TestSupport::TempProgramFolder folder(false);
    DebugMode = -1;
    int closedPort = 0;
    {
        Loopback gone;
        closedPort = gone.listener.LocalPort();
    }
    const auto held = HeldHostLookup::Install(false);
    held->Release();
    TcpClient unknown, refused;
    unknown.RemoteHost = "no-such-unit.example";
    unknown.RemotePort = 80;
    unknown.Connect();
    ASSERT_TRUE(LookupEnds(unknown));
    refused.RemoteHost = "127.0.0.1";
    refused.RemotePort = closedPort;
    refused.Connect();
    for (int i = 0; i < 2000 && (unknown.State() != TcpClient::Error || refused.State() != TcpClient::Error); ++i) {
        unknown.Poll();
        refused.Poll();
        pollfd p{refused.Descriptor(), POLLOUT, 5};
        ::poll(&p, 1, 5);
    }
    const std::string trace = folder.ReadFile("debug.log");
    DebugMode = 0;
    ASSERT_EQ(unknown.LastError(), 11001);
    ASSERT_EQ(refused.LastError(), 10061);
    const size_t notFound = trace.find("TCP error 11001: Host not found: no-such-unit.example");
    const size_t refusal = trace.find("TCP error 10061: Connection to 127.0.0.1:" + std::to_string(closedPort) +
                                      " not made: Connection refused");
    EXPECT_NE(notFound, std::string::npos) << trace;
    EXPECT_NE(refusal, std::string::npos) << trace;
    ASSERT_NE(notFound, std::string::npos);
    const std::string notFoundLine = trace.substr(notFound, trace.find('\n', notFound) - notFound);
    EXPECT_EQ(notFoundLine.find("refused"), std::string::npos) << notFoundLine;
}
