// The hash table stand-in: caller-owned nodes, caller's hash and compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "zr_syslog_platform.h"

namespace {

struct Node {
    uint32_t key;
    uint32_t value;
    unsigned char link[24];
};

int same_key(const void *key, const void *node)
{
    return static_cast<const Node *>(key)->key == static_cast<const Node *>(node)->key;
}

TEST(HashTable, RefusesBadParameters)
{
    EXPECT_EQ(hashtbl_init(-1, 8, 0), nullptr);
    EXPECT_EQ(hashtbl_init(10, -8, 0), nullptr);
    EXPECT_EQ(hashtbl_init(10, 3, 0), nullptr);  // link area must be pointer-aligned
    EXPECT_EQ(hashtbl_find(nullptr, nullptr, 0, same_key), nullptr);
    EXPECT_EQ(hashtbl_insert(nullptr, 0, nullptr), -1);
}

// One bucket: every node shares a chain, so the search must walk it and match
// both the hash and the compare function.
TEST(HashTable, FindsByHashAndCompareWithinOneChain)
{
    void *table = hashtbl_init(0, offsetof(Node, link), 0);
    ASSERT_NE(table, nullptr);
    static Node nodes[] = {{1, 10, {}}, {2, 20, {}}, {3, 30, {}}, {1, 40, {}}};
    const uint32_t hashes[] = {7, 7, 8, 9};
    for (size_t i = 0; i < 4; ++i) ASSERT_EQ(hashtbl_insert(table, hashes[i], &nodes[i]), 0);

    Node key{};
    key.key = 2;
    EXPECT_EQ(hashtbl_find(table, &key, 7, same_key), &nodes[1]);
    EXPECT_EQ(hashtbl_find(table, &key, 8, same_key), nullptr) << "equal key, other hash";
    key.key = 1;
    EXPECT_EQ(hashtbl_find(table, &key, 7, same_key), &nodes[0]);
    EXPECT_EQ(hashtbl_find(table, &key, 9, same_key), &nodes[3]);
    key.key = 5;
    EXPECT_EQ(hashtbl_find(table, &key, 7, same_key), nullptr);
    hashtbl_free(table, nullptr);  // the nodes are the test's
}

TEST(HashTable, ConcurrentFindsAfterInsertion)
{
    void *table = hashtbl_init(4, offsetof(Node, link), 0);
    ASSERT_NE(table, nullptr);
    std::vector<Node> nodes(500);
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        nodes[i].key = i;
        nodes[i].value = i * 3;
        hashtbl_insert(table, i, &nodes[i]);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (uint32_t i = 0; i < 1000; ++i) {
                Node key{};
                key.key = i;
                auto *found = static_cast<const Node *>(hashtbl_find(table, &key, i, same_key));
                if ((i < 500) != (found != nullptr) || (found && found->value != i * 3)) ++wrong;
            }
        });
    for (auto &r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
    hashtbl_free(table, nullptr);
}

}  // namespace

namespace {

std::vector<uint32_t> g_freed;
void note_freed(void *node) { g_freed.push_back(static_cast<Node *>(node)->key); }

// The table hands each of its nodes to the caller's free function once, whatever
// chain it sits in, and then goes itself.
TEST(HashTable, FreeHandsBackEveryNodeOnce)
{
    void *table = hashtbl_init(2, offsetof(Node, link), 0);
    ASSERT_NE(table, nullptr);
    std::vector<Node> nodes(20);
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        nodes[i].key = i;
        hashtbl_insert(table, i % 3, &nodes[i]);  // long chains in three of the four buckets
    }
    g_freed.clear();
    hashtbl_free(table, note_freed);
    std::sort(g_freed.begin(), g_freed.end());
    std::vector<uint32_t> all(nodes.size());
    for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    EXPECT_EQ(g_freed, all);
    hashtbl_free(nullptr, note_freed);  // nothing to free
}

}  // namespace
