// What the debug switch tree answers: whether switches are on, the switches
// by full path, and the whole tree printed.
#include <cstdio>
#include <cstring>

#include "syslog/registry/debug_switch_tree.hpp"

namespace zr::debug_tree {
namespace {

constexpr size_t kPathRoom = 1024;

bool enabled(const zr_debug_entry_t *e) { return e->flag && read_flag(e->flag) != 0; }

bool any_enabled(const zr_debug_entry_t *list)
{
    for (const zr_debug_entry_t *e = list; e; e = e->next)
        if (enabled(e) || any_enabled(e->children)) return true;
    return false;
}

// path holds len characters of the parent's path; a component that no longer
// fits ends the walk of its list.
void iterate(const zr_debug_entry_t *list, char (&path)[kPathRoom], size_t len, zr_debug_iterate_fn cb, void *arg)
{
    for (const zr_debug_entry_t *e = list; e; e = e->next) {
        const size_t sep = len ? 1 : 0;
        const size_t name_len = std::strlen(e->name);
        if (len + sep + name_len >= kPathRoom) return;
        if (sep) path[len] = ' ';
        std::memcpy(path + len + sep, e->name, name_len + 1);
        if (e->children)
            iterate(e->children, path, len + sep + name_len, cb, arg);
        else if (e->flag)
            cb(arg, path, static_cast<int8_t>(read_flag(e->flag)));
    }
}

void show(const zr_debug_entry_t *list, int depth)
{
    for (const zr_debug_entry_t *e = list; e; e = e->next) {
        for (int i = 0; i < depth; ++i) std::putchar('\t');
        std::printf("%s, %s\n", e->name, !e->flag ? "NULL" : enabled(e) ? "Enable" : "Disable");
        show(e->children, depth + 1);
    }
}

}  // namespace
}  // namespace zr::debug_tree

using namespace zr::debug_tree;

extern "C" int zr_any_debug_is_enable(void) { return any_enabled(top()) ? 1 : 0; }

extern "C" int zr_specific_debug_is_enable(const char *path)
{
    const zr_debug_entry_t *node = find(path ? path : "", Missing::report);
    return node && (enabled(node) || any_enabled(node->children)) ? 1 : 0;
}

extern "C" void zr_iterate_debug(zr_debug_iterate_fn cb, void *arg)
{
    if (!cb) return;
    char path[kPathRoom];
    iterate(top(), path, 0, cb, arg);
}

extern "C" void show_debug_tree(void) { show(top(), 0); }
