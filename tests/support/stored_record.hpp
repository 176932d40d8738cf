// Stored log records as the log daemon hands them to the library, and the
// receiving server that renders them: for the suites of the log families.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zr_syslog.h"

namespace zr::test {

// A stored record: header, private part, message text with its NUL. It lives
// in a heap block of exactly the bytes its stated text length covers, so a
// reader that goes past them is caught by the address sanitizer.
class StoredRecord {
public:
    // text "" stores only the NUL after the private part; a text should end in
    // its newline, as the composer leaves it.
    StoredRecord(uint32_t log_id, std::string_view priv, std::string_view text);
    // A private part given as the family's record view.
    template <typename View>
        requires(!std::is_convertible_v<const View &, std::string_view>)
    StoredRecord(uint32_t log_id, const View &view, std::string_view text)
        : StoredRecord(log_id, std::string_view(reinterpret_cast<const char *>(&view), sizeof view), text)
    {
    }

    zr_log_record_t &rec() { return *reinterpret_cast<zr_log_record_t *>(bytes_.data()); }
    zr_log_hdr_t &hdr() { return rec().hdr; }

private:
    std::vector<unsigned char> bytes_;
};

// A format callback called with the arguments given here, as a composer calls it.
int call_format(zr_log_format_cb cb, uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                ...);

// A server and the record time the log daemon renders with: facility 23, device
// address 192.0.2.1 and MAC 00-1c-54-ab-cd-ef, record time 2024-02-09 08:07:06
// (UTC), host "fw1", serial number "SN0001", device tag "tag".
struct Receiver {
    Receiver();

    // The dispatch's message for a server of format type ft; rc receives its result.
    std::string render(zr_log_record_t &rec, uint16_t ft, int *rc = nullptr);
    // A context as the dispatch builds it, for calling a callback directly.
    zr_reformat_ctx_t context(const zr_log_record_t &rec) const;
    // The common header the standard reformatters write for rec.
    std::string common_header(const zr_log_record_t &rec) const;

    zr_log_server_cfg_t server{};
    std::tm tm{};
    int64_t when = 0;
};

}  // namespace zr::test
