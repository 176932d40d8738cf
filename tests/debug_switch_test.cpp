// The debug switch tree: registration, the queries, iteration and printing,
// switch messages (also over IPC), and debug output through the send path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/send_env.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"

namespace {

// A switch message: the header, then the path's bytes (a NUL is not added).
std::vector<uint8_t> switch_msg(const std::string &path, uint32_t value)
{
    // The value occupies bytes 8 to 11 in host byte order, and the bytes before it stay zero.
    std::vector<uint8_t> m(ZR_DEBUG_MSG_PATH_OFFSET + path.size());
    std::memcpy(m.data() + 8, &value, sizeof value);
    std::memcpy(m.data() + ZR_DEBUG_MSG_PATH_OFFSET, path.data(), path.size());
    return m;
}

// Calls the handler directly, without IPC. With nul false the path ends only at the message
// length.
void apply(const std::string &path, uint32_t value, bool nul = true)
{
    std::vector<uint8_t> m = switch_msg(path, value);
    if (nul) m.push_back(0);
    dbg_ipcmsg_handler(m.data(), static_cast<uint32_t>(m.size()));
}

template <class F>
std::string stdout_of(F f)
{
    // Only one stdout capture can be active at a time, so calls to this helper must not be nested.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// The tree ("", "flow", a), ("flow", "tcp", b), ("flow", "udp", c), ("flow tcp", "syn", d).
class DebugTree : public testing::Test {
protected:
    void SetUp() override
    {
        // The tree is a process-wide global, so it is emptied before the nodes are added. Parents
        // go first because a missing parent would be created without a flag.
        zr_debug_init();
        ASSERT_NE(zr_debug_entry_register("", "flow", &a), nullptr);
        ASSERT_NE(zr_debug_entry_register("flow", "tcp", &b), nullptr);
        ASSERT_NE(zr_debug_entry_register("flow", "udp", &c), nullptr);
        ASSERT_NE(zr_debug_entry_register("flow tcp", "syn", &d), nullptr);
    }
    // The tree keeps pointers to this object's flags, so it must be emptied before the fixture is
    // destroyed.
    void TearDown() override { zr_debug_init(); }
    void set(uint8_t va, uint8_t vb, uint8_t vc, uint8_t vd) { a = va, b = vb, c = vc, d = vd; }
    std::vector<uint8_t> flags() const { return {a, b, c, d}; }

    uint8_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(DebugTree, ShowPrintsNewestFirstIndentedByDepth)
{
    // The udp node was registered after tcp and so prints first. The syn node follows its parent
    // tcp with one more tab.
    EXPECT_EQ(stdout_of(show_debug_tree), "flow, Disable\n\tudp, Disable\n\ttcp, Disable\n\t\tsyn, Disable\n");
    d = 1;
    EXPECT_EQ(stdout_of(show_debug_tree), "flow, Disable\n\tudp, Disable\n\ttcp, Disable\n\t\tsyn, Enable\n");
}

TEST_F(DebugTree, SwitchMessageSetsTheNodeAndEverythingBelowIt)
{
    // 0x301 & 0xff is 1, so tcp and syn become 1. The parent flow and the sibling udp keep 0.
    apply("flow tcp", 0x301);  // only the low 8 bits are stored
    EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 1, 0, 1}));
    apply("flow", 2);
    EXPECT_EQ(flags(), (std::vector<uint8_t>{2, 2, 2, 2}));
}

TEST_F(DebugTree, AllSwitchesTheWholeTree)
{
    // One trailing space is still accepted as the word for the whole tree, while two spaces,
    // tested below, change nothing and print nothing.
    for (const char *all : {"all", "all "}) {
        set(1, 1, 1, 1);
        EXPECT_EQ(stdout_of([&] { apply(all, 0); }), "");
        EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 0, 0, 0})) << '"' << all << '"';
    }
    set(1, 1, 1, 1);
    // The word is special only as the whole path. After flow it is looked up as an ordinary child
    // name, and the failed lookup must leave the flags alone.
    EXPECT_EQ(stdout_of([] { apply("flow all", 0); }), "DBG: debug node (all) does not exist!\n");
    EXPECT_EQ(flags(), (std::vector<uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(stdout_of([] { apply("all  ", 0); }), "") << "names no node";
    EXPECT_EQ(flags(), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST_F(DebugTree, SpecificQueryLooksAtTheNodeAndBelowOnly)
{
    c = 1;
    // Only udp is on. The query for tcp finds nothing in its own subtree, while the one for flow
    // finds udp below it.
    EXPECT_EQ(zr_specific_debug_is_enable("flow tcp"), 0);
    EXPECT_EQ(zr_specific_debug_is_enable("flow"), 1);
    EXPECT_EQ(zr_any_debug_is_enable(), 1);
    set(0, 1, 0, 0);
    EXPECT_EQ(zr_specific_debug_is_enable("flow udp"), 0) << "a sibling's switch does not count";
    EXPECT_EQ(zr_specific_debug_is_enable("  flow   tcp "), 1) << "spaces only separate";
    set(0, 0, 0, 0);
    EXPECT_EQ(zr_any_debug_is_enable(), 0);

    int r = -1;
    // An unknown name is reported on stdout and counts as disabled. The message names just the
    // component that failed, so for "flow tcp ack" it is ack and not the full path.
    EXPECT_EQ(stdout_of([&] { r = zr_specific_debug_is_enable("nosuch"); }),
              "DBG: debug node (nosuch) does not exist!\n");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(stdout_of([&] { r = zr_specific_debug_is_enable("flow tcp ack"); }),
              "DBG: debug node (ack) does not exist!\n");
    EXPECT_EQ(r, 0);
    // The query has no whole-tree form: unlike an unknown name this prints no message, and
    // zr_any_debug_is_enable is the call for the whole tree.
    EXPECT_EQ(stdout_of([&] { r = zr_specific_debug_is_enable("all"); }), "");
    EXPECT_EQ(r, 0);
}

void collect(void *arg, const char *path, int value)
{
    // Stores the path as a std::string, so the result does not depend on the iterator's path
    // buffer after the callback returns.
    static_cast<std::vector<std::pair<std::string, int>> *>(arg)->emplace_back(path, value);
}

TEST_F(DebugTree, IterateVisitsLeavesWithTheirFullPaths)
{
    // The flag byte is handed over as a signed 8-bit value, so 0xff arrives as -1. The nodes flow
    // and tcp have children and are not reported themselves.
    d = 0xff;
    std::vector<std::pair<std::string, int>> seen;
    zr_iterate_debug(collect, &seen);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"flow udp", 0}, {"flow tcp syn", -1}}));
    // A null callback must be tolerated.
    zr_iterate_debug(nullptr, &seen);
}

TEST_F(DebugTree, RegisteringAnExistingNameRebindsItsFlag)
{
    uint8_t other = 1;
    // Registering again finds the existing node and only swaps its flag pointer. The enabled query
    // below then reads other, which is 1, although b is still 0.
    zr_debug_entry_t *tcp = zr_debug_entry_register("flow", "tcp", &other);
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp, zr_debug_entry_register(" flow ", "tcp", &other)) << "the same entry";
    EXPECT_EQ(tcp->flag, &other);
    EXPECT_STREQ(tcp->children->name, "syn") << "its children stay";
    EXPECT_EQ(zr_specific_debug_is_enable("flow tcp"), 1);

    // No node is called all, so the parent path resolves to nothing and x becomes a top-level
    // node. Being the newest it prints first, and its missing flag prints as NULL.
    zr_debug_entry_t *top = zr_debug_entry_register("all flow", "x", nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(stdout_of(show_debug_tree).substr(0, 8), "x, NULL\n") << "a path naming no node: the top level";
    // A node without a name is refused.
    EXPECT_EQ(zr_debug_entry_register("flow", nullptr, &other), nullptr);
}

TEST(DebugTreeBuild, MissingNodesOnThePathAreCreatedWithoutAFlag)
{
    // There is no fixture here, so the test empties the global tree itself at both ends; the last
    // init also drops the pointer to the local flag.
    zr_debug_init();
    uint8_t e = 0;
    ASSERT_NE(zr_debug_entry_register("alpha beta", "gamma", &e), nullptr);
    EXPECT_EQ(stdout_of(show_debug_tree), "alpha, NULL\n\tbeta, NULL\n\t\tgamma, Disable\n");
    e = 1;
    // The nodes alpha and beta have no flag, so the query must pass over them and go down to
    // gamma.
    EXPECT_EQ(zr_specific_debug_is_enable("alpha"), 1);
    zr_debug_init();
    EXPECT_EQ(stdout_of(show_debug_tree), "") << "an empty tree";
    EXPECT_EQ(zr_any_debug_is_enable(), 0);
}

TEST(DebugTreeBuild, IterationStopsAListWhosePathNoLongerFits)
{
    zr_debug_init();
    const std::string a(300, 'a'), b(300, 'b'), c(300, 'c'), d(300, 'd');
    uint8_t flag = 0;
    // Three names of 300 and two spaces make 902 characters. Adding " short" gives 908, which
    // fits, while another name of 300 does not.
    const std::string parent = a + " " + b + " " + c;
    zr_debug_entry_register(parent.c_str(), d.c_str(), &flag);      // 1204 characters: does not fit
    zr_debug_entry_register(parent.c_str(), "short", &flag);        // newest: walked first
    zr_debug_entry_register((a + " " + b).c_str(), "near", &flag);  // the parent list goes on
    std::vector<std::pair<std::string, int>> seen;
    zr_iterate_debug(collect, &seen);
    // At each level the newest node is visited first: near, then the branch that holds short. The
    // long name comes after short and is left out without undoing it.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{a + " " + b + " near", 0}, {parent + " short", 0}}));

    zr_debug_init();
    zr_debug_entry_register(parent.c_str(), "short", &flag);
    // The order is reversed, so the long name is now the newest in its list. The walk ends that
    // list there and never reaches short.
    zr_debug_entry_register(parent.c_str(), d.c_str(), &flag);
    seen.clear();
    zr_iterate_debug(collect, &seen);
    EXPECT_TRUE(seen.empty()) << "the long name comes first and ends its list";
    zr_debug_init();
}

TEST_F(DebugTree, PathIsReadWithinTheMessageLength)
{
    apply("flow udp", 1, false);  // no NUL: the length ends the path
    EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 0, 1, 0}));

    std::vector<uint8_t> m = switch_msg("flow tcp", 1);
    // The buffer still holds "flow tcp", but the stated length covers six path bytes, "flow t".
    // Reading on past the length would find tcp and switch it.
    EXPECT_EQ(stdout_of([&] { dbg_ipcmsg_handler(m.data(), ZR_DEBUG_MSG_PATH_OFFSET + 6); }),
              "DBG: debug node (t) does not exist!\n") << "only 'flow t' is in the message";

    set(0, 0, 0, 0);
    apply("", 1);
    EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 0, 0, 0})) << "an empty path does nothing";

    uint32_t reply_len = 99;
    int32_t status = 99;
    // The value ends at byte 12, so 11 bytes are one too few. Both outputs start at 99 to show
    // that the handler sets them even when it refuses.
    for (uint32_t len : {0u, 11u}) {
        EXPECT_EQ(dbg_config_ipcmsg_handler(m.data(), len, nullptr, &reply_len, &status), 0);
        EXPECT_EQ(status, -1) << len << " bytes hold no value";
        EXPECT_EQ(reply_len, 0u);
    }
    // A null message must be ignored whatever length comes with it.
    dbg_ipcmsg_handler(nullptr, 100);
    EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// A daemon registers the handler with the IPC library; an administrator's request
// switches "flow tcp" on and gets an empty reply with status 0.
TEST_F(DebugTree, SwitchRequestOverIpc)
{
    zr::test::TempRoot root;
    constexpr uint32_t kDebugType = 300;
    const zr_ipc_dest_t daemon = mktipcid(0, 0, 25);
    zr_ipc_endpoint_t *ep = zr_ipc_endpoint_bind(daemon);
    ASSERT_NE(ep, nullptr) << std::strerror(errno);
    ASSERT_EQ(zr_ipc_endpoint_on(ep, kDebugType, dbg_config_ipcmsg_handler), 0);
    int served = -2;
    // The request below waits for its answer, so the serving side runs on its own thread.
    std::thread server([&] { served = zr_ipc_endpoint_serve_one(ep, 10000, nullptr, nullptr, nullptr); });

    std::vector<uint8_t> m = switch_msg("flow tcp", 1);
    m.push_back(0);
    uint8_t reply[16];
    uint32_t reply_len = sizeof reply;
    int status = -9;
    EXPECT_EQ(ipcmsg_send_and_recv(daemon, 0, kDebugType, m.data(), static_cast<uint32_t>(m.size()), &status, reply,
                                   &reply_len, 10000),
              0);
    // The thread uses the endpoint and writes served, so it has to finish before the endpoint is
    // closed and the result is read.
    server.join();
    zr_ipc_endpoint_close(ep);
    EXPECT_EQ(served, 0) << "answered";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reply_len, 0u);
    EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 1, 0, 1}));
}

class DebugPrint : public testing::Test {
protected:
    zr::test::SendEnv env;
};

TEST_F(DebugPrint, EnabledOutputIsADebugLogThroughTheSendPath)
{
    // A switch value of 0 returns before anything is queued or counted, which is why the final
    // total is 2 and not 4.
    EXPECT_EQ(zr_debug_print(0, "x=%d", 5), 0);
    EXPECT_EQ(zr_vsys_debug(3, 0, "x=%d", 5), 0);
    EXPECT_EQ(env.reader->pending(), 0u) << "a disabled switch sends nothing";
    EXPECT_EQ(zr::test::total_sends(), 0u);

    // The format type is a global that the debug call must reset to 0, or the record would carry
    // the customer format 3.
    log_format_type = 3;
    // The formatted "x=5" gains a newline and a NUL, giving the text length 5 from which the
    // record length is computed.
    EXPECT_EQ(zr_debug_print(1, "x=%d", 5), static_cast<int>(zr_log_record_len(5)));
    EXPECT_EQ(log_format_type, 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->hdr.log_id, ZR_DEBUG_LOG_ID);
    // The call without a vsys argument logs under vsys 0; zr_vsys_debug below passes its own.
    EXPECT_EQ(rec->hdr.vsys_id, 0);
    EXPECT_EQ(rec->hdr.format_type, 0u);
    EXPECT_EQ(rec->text, "x=5\n");

    EXPECT_GT(zr_vsys_debug(9, 1, "vsys %s", "nine"), 0);
    rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->hdr.vsys_id, 9);
    EXPECT_EQ(rec->text, "vsys nine\n");
    EXPECT_EQ(zr::test::total_sends(), 2u) << "counted like every send";
}

}  // namespace
