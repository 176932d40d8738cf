// The appliance hash table: chained buckets over caller-owned nodes. Every node
// carries a link area at a fixed offset that the table owns; the caller supplies
// the hash value and the compare function, and frees the nodes (through
// hashtbl_free) when the table goes. Finds take no lock: a bucket head and
// a node's next link are published with release stores after the node is
// complete, so readers see either the old chain or the new one.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "zr_platform.h"

namespace zr {
namespace {

struct HashLink {
    std::atomic<void *> next;
    uint32_t hash;
};

// Size parameter n asks for 2^n buckets; larger requests are refused.
constexpr int kMaxSizeParam = 24;

class HashTable {
public:
    HashTable(int size_param, std::size_t link_offset)
        : mask_((std::size_t{1} << size_param) - 1),
          link_offset_(link_offset),
          buckets_(new (std::nothrow) std::atomic<void *>[mask_ + 1]()) {}

    bool ok() const { return buckets_ != nullptr; }

    void *find(const void *key, uint32_t hash, hashtbl_compare_fn compare) const
    {
        for (void *node = bucket(hash).load(std::memory_order_acquire); node;) {
            const HashLink &l = link(node);
            if (l.hash == hash && compare(key, node)) return node;
            node = l.next.load(std::memory_order_acquire);
        }
        return nullptr;
    }

    void insert(uint32_t hash, void *node)
    {
        HashLink *l = new (static_cast<char *>(node) + link_offset_) HashLink;
        l->hash = hash;
        std::atomic<void *> &head = bucket(hash);
        l->next.store(head.load(std::memory_order_relaxed), std::memory_order_relaxed);
        head.store(node, std::memory_order_release);
    }

    // Hands every node to free_node (when given); the table forgets them.
    void release_nodes(hashtbl_free_fn free_node)
    {
        for (std::size_t b = 0; b <= mask_; ++b) {
            void *node = buckets_[b].exchange(nullptr, std::memory_order_relaxed);
            while (node) {
                void *next = link(node).next.load(std::memory_order_relaxed);
                if (free_node) free_node(node);
                node = next;
            }
        }
    }

private:
    std::atomic<void *> &bucket(uint32_t hash) const { return buckets_[hash & mask_]; }
    HashLink &link(void *node) const
    {
        return *std::launder(reinterpret_cast<HashLink *>(static_cast<char *>(node) + link_offset_));
    }

    std::size_t mask_;
    std::size_t link_offset_;
    std::unique_ptr<std::atomic<void *>[]> buckets_;
};

}  // namespace
}  // namespace zr

extern "C" {

void *hashtbl_init(int size_param, int link_offset, int /*flags*/)
{
    if (size_param < 0 || size_param > zr::kMaxSizeParam || link_offset < 0 ||
        link_offset % alignof(zr::HashLink) != 0)
        return nullptr;
    auto *table = new (std::nothrow) zr::HashTable(size_param, static_cast<std::size_t>(link_offset));
    if (table && !table->ok()) {
        delete table;
        return nullptr;
    }
    return table;
}

void *hashtbl_find(void *table, const void *key, uint32_t hash, hashtbl_compare_fn compare)
{
    if (!table || !compare) return nullptr;
    return static_cast<const zr::HashTable *>(table)->find(key, hash, compare);
}

int hashtbl_insert(void *table, uint32_t hash, void *node)
{
    if (!table || !node) return -1;
    static_cast<zr::HashTable *>(table)->insert(hash, node);
    return 0;
}

void hashtbl_free(void *table, hashtbl_free_fn free_node)
{
    if (!table) return;
    auto *t = static_cast<zr::HashTable *>(table);
    t->release_nodes(free_node);
    delete t;
}
}
