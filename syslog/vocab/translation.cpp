// Translation entry points over the platform's message catalogue, and the message-number
// lookup that sets the thread's management error number as a side effect.
#include "zr_syslog_vocab.h"

#include <cstring>

#include "zr_syslog_platform.h"

namespace zr {
namespace {

constexpr int kLanguageFromSystem = 0;
constexpr int kLanguageTranslated = 2;

// The catalogue's translation. The empty text stays empty: gettext answers it
// with the catalogue's header entry, which must never reach a log line.
const char *catalogue_text(const char *msg)
{
    return (msg == nullptr || *msg == '\0') ? msg : zr_language_translate(msg);
}

// Binary search of the strcmp-sorted message-number table; a match stores its number.
void note_message_number(const char *msg)
{
    const zr_msg_errno_t *table = message_errno_array;
    int low = 0;
    int high = msg_errno_num - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (table[mid].msg == nullptr) return;  // a malformed table answers nothing
        const int cmp = std::strcmp(msg, table[mid].msg);
        if (cmp == 0) {
            global_mgi_errno = table[mid].num;
            return;
        }
        if (cmp > 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
}

}  // namespace
}  // namespace zr

extern "C" {

const char *LOG_TR(const char *msgid)
{
    return _system_language == zr::kLanguageTranslated ? zr::catalogue_text(msgid) : msgid;
}

const char *MSG_TR_EX(int language, const char *msg)
{
    if (msg == nullptr) return msg;
    zr::note_message_number(msg);
    switch (language) {
    case zr::kLanguageFromSystem:
        return LOG_TR(msg);
    case zr::kLanguageTranslated:
        return zr::catalogue_text(msg);
    default:
        return msg;
    }
}

const char *MSG_TR(const char *msg) { return MSG_TR_EX(_ui_language, msg); }

}  // extern "C"
