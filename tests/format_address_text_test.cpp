// The dotted-quad reader of the traffic records against inet_pton, which the
// daemons' texts were read with before.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

#include "syslog/format/address_text.hpp"

namespace {

uint32_t inet_pton_value(const std::string &text)
{
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1 ? ntohl(a.s_addr) : 0;
}

TEST(DottedQuad, ReadsWhatInetPtonReads)
{
    const char *cases[] = {"10.1.1.10", "0.0.0.0", "255.255.255.255", "1.2.3.4", "192.168.001.1", "01.2.3.4",
                           "1.2.3.04", "0.0.0.00", "256.1.1.1", "1.2.3.256", "1.2.3", "1.2.3.4.", "1.2.3.4.5",
                           ".1.2.3", "1..2.3", "1.2.3.4 ", " 1.2.3.4", "1.2.3.-4", "", "::1", "1.2.3.4x",
                           "99999999999.1.1.1", "4294967295", "1.2.3.4\n"};
    for (const char *c : cases) EXPECT_EQ(zr::dotted_quad_value(c), inet_pton_value(c)) << '"' << c << '"';
}

// Every text of up to 8 characters over digits and dots (0, 1, 2, 5, 9 cover
// the leading zeros and the 255 bound, with the longer cases above).
TEST(DottedQuad, EveryShortTextOfDigitsAndDots)
{
    const std::string alphabet = "01259.";
    std::string text;
    size_t compared = 0;
    auto walk = [&](auto &&self, size_t depth) -> void {
        ASSERT_EQ(zr::dotted_quad_value(text.c_str()), inet_pton_value(text)) << '"' << text << '"';
        ++compared;
        if (depth == 8) return;
        for (char c : alphabet) {
            text.push_back(c);
            self(self, depth + 1);
            text.pop_back();
        }
    };
    walk(walk, 0);
    EXPECT_GT(compared, 1000000u);
}

}  // namespace
