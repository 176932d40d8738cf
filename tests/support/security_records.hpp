// Helpers for the suites of the security logs with fixed records: records
// written out field by field at literal offsets, and comparison that names the
// first differing byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/stored_record.hpp"
#include "zr_syslog.h"

namespace zr::test {

using Bytes = std::vector<uint8_t>;

// vsnprintf over the arguments given here, for texts the tests expect.
inline std::string format_expected(const char *fmt, ...)
{
    std::vector<char> out(ZR_LOG_TEXT_SIZE);
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(out.data(), out.size(), fmt, ap);
    va_end(ap);
    return n < 0 ? std::string() : std::string(out.data());
}

// A record of `size` zero bytes, filled at offsets the way a test states them.
class ExpectedRecord {
public:
    explicit ExpectedRecord(size_t size) : bytes_(size, 0) {}

    // A text cut to width - 1 characters, NUL-terminated.
    ExpectedRecord &text(size_t offset, size_t width, std::string_view s)
    {
        std::memcpy(&bytes_.at(offset), s.data(), std::min(s.size(), width - 1));
        return *this;
    }
    ExpectedRecord &u8(size_t offset, uint8_t v) { return put(offset, v); }
    ExpectedRecord &u16(size_t offset, uint16_t v) { return put(offset, v); }
    ExpectedRecord &u32(size_t offset, uint32_t v) { return put(offset, v); }

    const Bytes &bytes() const { return bytes_; }

private:
    template <typename T>
    ExpectedRecord &put(size_t offset, T v)
    {
        (void)bytes_.at(offset + sizeof v - 1);  // inside the record
        std::memcpy(bytes_.data() + offset, &v, sizeof v);
        return *this;
    }
    Bytes bytes_;
};

// got (at least want's size) against want, byte by byte.
inline void expect_same_bytes(const void *got, const Bytes &want)
{
    const auto *g = static_cast<const uint8_t *>(got);
    for (size_t i = 0; i < want.size(); ++i)
        if (g[i] != want[i]) {
            ADD_FAILURE() << "records differ first at byte " << i << ": got " << int(g[i]) << ", want "
                          << int(want[i]);
            return;
        }
}

}  // namespace zr::test
