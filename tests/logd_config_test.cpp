// logd's configuration: the example file is the built-in one, and a bad file is
// refused with the line and the key named.
#include <gtest/gtest.h>

#include "logd/config.hpp"

namespace {

// Compares the record FIFOs, the store path and the one server's name and port, so changing one of
// these defaults means changing the example file too.
TEST(LogdConfigTest, ExampleFileParsesToTheBuiltInValues)
{
    std::string error;
    auto cfg = logd::load_config(LOGD_EXAMPLE_CONFIG, &error);
    ASSERT_TRUE(cfg) << error;
    logd::Config d = logd::default_config();
    EXPECT_EQ(cfg->record_fifos(), d.record_fifos());
    EXPECT_EQ(cfg->store_path, d.store_path);
    // Asserted, not expected: indexing servers[0] below needs an entry to exist.
    ASSERT_EQ(cfg->servers.size(), 1u);
    EXPECT_EQ(cfg->servers[0].name, d.servers[0].name);
    EXPECT_EQ(cfg->servers[0].port, d.servers[0].port);
}

TEST(LogdConfigTest, BadFilesNameTheLineAndTheKey)
{
    struct Case {
        const char *text, *expected;
    } cases[] = {
        {"[fifos]\nproces = \"/x\"\n", "t.toml:2: fifos.proces: unknown key"},
        {"[[server]]\nport = 70000\n", "t.toml:2: server[0].port: expected an integer from 1 to 65535"},
        {"[[server]]\ntransport = \"sctp\"\n", "t.toml:2: server[0].transport"},
        {"[[server]]\nformat_type = \"nosuch\"\n", "t.toml:2: server[0].format_type"},
        {"[[server]]\nname = \"a\"\n[[server]]\nname = \"a\"\n", "t.toml:3: server[1].name"},
        {"[store]\nbatch_max = \"many\"\n", "t.toml:2: store.batch_max: expected an integer"},
        {"[device]\ncard = 1\n\ncard = 2\n", "t.toml:4"},
        {"[[server]]\ndevice_mac = \"00-11\"\n", "t.toml:2: server[0].device_mac"},
        {"[[server]]\ndestination_key = 1e31\n", "t.toml:2: server[0].destination_key"},
        {"[[server]]\ndestination_key = 4.0\n", "t.toml:2: server[0].destination_key"},
        // A character outside the ASCII range where only whitespace may follow a value.
        {"[[server]]\nname = \"a\"\xc9\xaa\n", "t.toml:2: "},
        {"[ipc]\xc2\xa1\n", "t.toml:1: "},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so an earlier message cannot satisfy a later one.
        std::string error;
        EXPECT_FALSE(logd::parse_config(c.text, "t.toml", &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
