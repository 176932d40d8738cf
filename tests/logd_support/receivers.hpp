// Loopback syslog receivers for the daemon's tests: UDP (one message per
// datagram) and TCP (RFC 6587 octet counting), each keeping what it got.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr::test {

class UdpReceiver {
public:
    UdpReceiver();  // bound to an ephemeral port on 127.0.0.1
    ~UdpReceiver();
    uint16_t port() const { return port_; }
    int fd() const { return fd_; }
    // Receives until it holds n messages or the guard runs out.
    bool wait_for(size_t n, int guard_ms = 60000);
    // Takes what has arrived, without waiting.
    void drain();
    // Datagrams the kernel dropped at this socket because its receive buffer was
    // full: UDP's own loss, which no sender hears of.
    uint64_t dropped() const;
    std::vector<std::string> messages;

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

class TcpReceiver;
// Receives on both until TCP holds n messages and UDP holds n less what its
// socket dropped, or the guard runs out.
bool wait_for_both(UdpReceiver &udp, TcpReceiver &tcp, size_t n, int guard_ms = 60000);

class TcpReceiver {
public:
    TcpReceiver();  // listening on an ephemeral port on 127.0.0.1
    explicit TcpReceiver(uint16_t port);  // on this port
    ~TcpReceiver();
    uint16_t port() const { return port_; }
    int fd() const { return conn_ >= 0 ? conn_ : listen_; }  // readable when there is something to take
    // Accepts and reads until it holds n messages or the guard runs out.
    bool wait_for(size_t n, int guard_ms = 60000);
    // Takes what has arrived, without waiting.
    void drain();
    // A receiver that goes away and comes back: it stops listening, ends its
    // side, reads what is still on the way until the sender closes, and listens
    // again on the same port.
    bool restart(int guard_ms = 60000);
    std::vector<std::string> messages;
    size_t connections = 0;

private:
    bool listen_again();
    bool read_some(int timeout_ms);  // false on end of stream or error
    void frame();

    int listen_ = -1, conn_ = -1;
    uint16_t port_ = 0;
    std::string pending_;
};

}  // namespace zr::test
