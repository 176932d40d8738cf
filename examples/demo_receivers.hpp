// The demo's remote syslog receivers on loopback: UDP (one message per datagram)
// and TCP (RFC 6587 octet counting, "<length> <message>"), each keeping what it
// got. The demo's one thread reads them all whenever it waits for anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace demo {

class Receiver {
public:
    // Bound on 127.0.0.1 at a port the kernel picks; null with *error set.
    static std::unique_ptr<Receiver> open(bool tcp, std::string *error);
    ~Receiver();
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;

    bool tcp() const { return tcp_; }
    uint16_t port() const { return port_; }
    const std::vector<std::string> &messages() const { return messages_; }

    // The descriptors that are readable when there is something to take.
    std::vector<int> descriptors() const;
    // Takes what is waiting on fd (one of descriptors()) without blocking.
    void take(int fd);

private:
    struct Connection {
        int fd;
        std::string pending;  // bytes of a message not yet complete
    };
    Receiver() = default;
    void frame(Connection &c);

    bool tcp_ = false;
    int fd_ = -1;  // the UDP socket or the listening TCP socket
    uint16_t port_ = 0;
    std::vector<Connection> connections_;
    std::vector<std::string> messages_;
};

// Waits up to timeout_ms for any receiver to have something and takes it all;
// true when something came.
bool pump(const std::vector<std::unique_ptr<Receiver>> &receivers, int timeout_ms);

}  // namespace demo
