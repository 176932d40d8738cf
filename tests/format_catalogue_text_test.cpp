// Catalogue texts written from field lists: each conversion of a format, as the
// catalogue may give it, prints the next field, and nothing reads past the list.
#include <gtest/gtest.h>

#include <string>

#include "syslog/format/catalogue_text.hpp"

namespace {

enum class F : uint8_t { Name, Port, Max, Body };
constexpr F kFields[] = {F::Name, F::Port, F::Max, F::Body};

zr::FieldValue value(F f)
{
    switch (f) {
    case F::Name: return zr::text_value("web");
    case F::Port: return zr::number_value(-80);
    case F::Max: return zr::number_value(3);
    case F::Body: return zr::text_value("abcdef");
    }
    return {};
}

std::string written(const char *format, size_t size = 128)
{
    char buf[128];
    zr::TemplateWriter w(buf, size);
    zr::write_catalogue_text(w, format, std::span<const F>(kFields), value);
    w.finish();
    return buf;
}

TEST(CatalogueText, ConversionsTakeTheirFieldsInOrder)
{
    const std::pair<const char *, const char *> cases[] = {
        {"%s:%d %.*s\n", "web:-80 abc\n"},
        {"100%% %s", "100% web"},
        {"%d/%s", "web/-80"},                       // a conversion prints its field as it is
        {"%s %s %s %s %s %s!", "web -80 3 abcdef  !"},  // past the last field: nothing
        {"%x %5s %", "%x %5s %"},                   // not understood: as it stands, no field taken
        {"%s%", "web%"},
    };
    for (const auto &[format, want] : cases) EXPECT_EQ(written(format), want) << format;
    EXPECT_EQ(written("%s:%d", 6), "web:-");  // cut at the buffer
}

}  // namespace
