// The debug switch tree: entries, paths and registration.
#include "syslog/registry/debug_switch_tree.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace zr::debug_tree {
namespace {

// Keeps the debug switches as a tree of linked sibling lists, where an entry owns a copy of its
// name and points to an enable byte owned by whoever registered it. Registration walks the path
// with find, which creates missing parents, and then adds the name or rebinds an existing entry.
// New entries go to the front of their list. Only the enable bytes are accessed atomically; the
// links are plain pointers, so registration must not overlap with a walk.
zr_debug_entry_t *g_top = nullptr;

// Trees emptied by zr_debug_init: their entries stay valid for whoever kept one
// until the process ends (the list itself is never destroyed).
std::vector<zr_debug_entry_t *> &retired()
{
    static auto *trees = new std::vector<zr_debug_entry_t *>;
    return *trees;
}

// The components of a path, split at spaces; runs of spaces separate nothing.
class Components {
public:
    explicit Components(std::string_view path) : rest_(path) {}
    std::optional<std::string_view> next()
    {
        const size_t start = rest_.find_first_not_of(' ');
        if (start == std::string_view::npos) return std::nullopt;
        rest_.remove_prefix(start);
        // The last component has no space after it: find gives npos, and min turns that into the
        // rest's length. " net  tcp" yields "net", then "tcp", then nothing.
        const size_t end = std::min(rest_.find(' '), rest_.size());
        std::string_view component = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return component;
    }

private:
    std::string_view rest_;
};

zr_debug_entry_t *find_in(zr_debug_entry_t *list, std::string_view name)
{
    for (zr_debug_entry_t *e = list; e; e = e->next)
        if (name == e->name) return e;
    return nullptr;
}

zr_debug_entry_t *new_entry(std::string_view name, uint8_t *flag)
{
    auto *e = static_cast<zr_debug_entry_t *>(std::calloc(1, sizeof(zr_debug_entry_t)));
    auto *copy = static_cast<char *>(std::malloc(name.size() + 1));
    // Either allocation may have failed; free accepts null, so both can be released without asking
    // which.
    if (!e || !copy) {
        std::free(e);
        std::free(copy);
        std::puts("DBG: malloc failed");
        return nullptr;
    }
    std::memcpy(copy, name.data(), name.size());
    copy[name.size()] = '\0';
    e->name = copy;
    e->flag = flag;
    return e;
}

void push_front(zr_debug_entry_t *&list, zr_debug_entry_t *e)
{
    e->next = list;
    list = e;
}

}  // namespace

zr_debug_entry_t *&top() { return g_top; }

zr_debug_entry_t *find(std::string_view path, Missing missing)
{
    Components components(path);
    std::optional<std::string_view> component = components.next();
    if (!component || *component == "all") return nullptr;
    // Points at the list head itself, so that push_front can change it. Creating "a b" in an empty
    // tree sets g_top to a, then moves on to a's children and puts b there.
    zr_debug_entry_t **list = &g_top;
    zr_debug_entry_t *found = nullptr;
    for (; component; component = components.next()) {
        found = find_in(*list, *component);
        if (!found) {
            const int len = static_cast<int>(component->size());
            if (missing == Missing::report) {
                std::printf("DBG: debug node (%.*s) does not exist!\n", len, component->data());
                return nullptr;
            }
            found = new_entry(*component, nullptr);
            if (!found) {
                std::printf("DBG: create debug entry (%.*s) failed\n", len, component->data());
                return nullptr;
            }
            push_front(*list, found);
        }
        list = &found->children;
    }
    return found;
}

void set_all(zr_debug_entry_t *list, uint8_t value)
{
    for (zr_debug_entry_t *e = list; e; e = e->next) {
        if (e->flag) write_flag(e->flag, value);
        set_all(e->children, value);
    }
}

}  // namespace zr::debug_tree

using namespace zr::debug_tree;

extern "C" void zr_debug_init(void)
{
    if (g_top) {
        try {
            // push_back may throw, and no exception may leave this function for a C caller.
            retired().push_back(g_top);
        } catch (...) {  // out of memory: the old tree is only left unreachable
        }
    }
    g_top = nullptr;
}

extern "C" zr_debug_entry_t *zr_debug_entry_register(const char *path, const char *name, uint8_t *flag)
{
    if (!name) return nullptr;
    // A null or empty path, or "all", gives no parent, and the entry goes to the top level. The
    // name is not split, so one containing a space could not be reached by a path.
    zr_debug_entry_t *parent = find(path ? path : "", Missing::create);
    zr_debug_entry_t *&list = parent ? parent->children : g_top;
    if (zr_debug_entry_t *existing = find_in(list, name)) {
        // The entry and its children stay. A parent first created by a longer path without a flag
        // gets its flag here when it is registered itself.
        existing->flag = flag;
        return existing;
    }
    zr_debug_entry_t *e = new_entry(name, flag);
    if (e) push_front(list, e);
    return e;
}
