// Table creation and the console messages of the callback registries.
#include "syslog/registry/callback_registry.hpp"

#include "zr_syslog_record.h"

namespace zr::registry {

int create_table(void *&handle, const char *kind, hashtbl_free_fn free_node)
{
    hashtbl_free(handle, free_node);  // start-up only: nobody looks up in the old one
    handle = hashtbl_init(kTableSizeParam, kLinkOffset, 0);
    if (handle) return 0;
    console_print("Log %s callback hashtbl init failed.\n", kind);
    return -1;
}

void report_duplicate(const char *kind, uint32_t log_id)
{
    console_print(
        "Log %s callback register failed, target node already exists(%u), module id(%d), "
        "submodule id(%d), index(%d)\n",
        kind, log_id, static_cast<int>(ZR_LOG_ID_MODULE(log_id)),
        static_cast<int>(ZR_LOG_ID_SUBMODULE(log_id)), static_cast<int>(ZR_LOG_ID_INDEX(log_id)));
}

void report_alloc_failure(const char *kind)
{
    console_print("Log %s callback register failed, malloc error\n", kind);
}

}  // namespace zr::registry
