#pragma once
// A host-name lookup that the test holds: put in place of the system's
// resolver, it waits on the lookup's thread until the test lets it go, then
// finds the loopback address for any name, or no address at all (as the
// test sets it, SetFound).
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/TcpClient.h"

namespace TestSupport {

class HeldHostLookup {
public:
    // Put in place of the system's resolver until the program's wiring is reset.
    static std::shared_ptr<HeldHostLookup> Install(bool found = true) {
        auto held = std::make_shared<HeldHostLookup>();
        held->found_ = found;
        Platform::SetHostLookup([held](const std::string& host, const std::string& port, addrinfo** result) {
            std::unique_lock lock(held->m_);
            ++held->calls;
            held->asked_ = host;
            held->cv_.wait(lock, [&] { return held->released_; });
            int rc = EAI_NONAME;
            if (held->found_) {
                addrinfo hints{};
                hints.ai_socktype = SOCK_STREAM;
                hints.ai_flags = AI_NUMERICHOST;
                rc = getaddrinfo("127.0.0.1", port.c_str(), &hints, result);
            }
            ++held->answered;
            return rc;
        });
        return held;
    }

    // Whether the names asked from now on are found.
    void SetFound(bool found) {
        std::lock_guard lock(m_);
        found_ = found;
    }

    void Release() {
        {
            std::lock_guard lock(m_);
            released_ = true;
        }
        cv_.notify_all();
    }
    std::string Asked() {
        std::lock_guard lock(m_);
        return asked_;
    }

    // Lookups asked, and lookups answered.
    std::atomic<int> calls{0};
    std::atomic<int> answered{0};

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
    bool found_ = true;
    std::string asked_;
};

// Whether a client's lookup ends within 10 s: until it has, the client's
// descriptor is the lookup's, readable at its end.
inline bool LookupEnds(const Platform::TcpClient& client) {
    pollfd p{client.Descriptor(), POLLIN, 0};
    return p.fd >= 0 && ::poll(&p, 1, 10000) == 1;
}

}  // namespace TestSupport
