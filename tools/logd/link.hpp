// The connection to one remote server. UDP sends one datagram per message; TCP
// frames each message with RFC 6587 octet counting ("<length> <message>") and
// says how many bytes of the stream the receiver has acknowledged, so that the
// records behind unacknowledged bytes are sent again after a broken connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "logd/config.hpp"

namespace logd {

class Link {
public:
    static std::unique_ptr<Link> make(const ServerConfig &server);
    virtual ~Link();

    // Opens the connection (a connected datagram socket for UDP). false with *error.
    virtual bool open(std::string *error) = 0;
    bool is_open() const { return fd_ >= 0; }
    void close();
    // Closes and drops what the receiver has not acknowledged, so that it does not
    // arrive later as well as on the next connection.
    void abort();

    // Sends one message, waiting while the socket is full unless wake_fd becomes
    // readable (logd is stopping). The stream offset after it in *end. false:
    // the connection is broken (or the wait was cut short) and must be reopened.
    // A link may gather messages and write them together: flush writes what it
    // holds (call it before waiting for acknowledgements).
    virtual bool send(std::string_view message, int wake_fd, uint64_t *end) = 0;
    virtual bool flush(int /*wake_fd*/) { return true; }
    // Bytes of the stream the receiver has: acknowledged (TCP), handed over (UDP).
    virtual uint64_t acknowledged() = 0;
    // true when the receiver ended the connection (it is to be closed once what
    // was sent is acknowledged).
    virtual bool peer_closed() { return false; }

protected:
    int fd_ = -1;
    uint64_t offset_ = 0;
};

}  // namespace logd
