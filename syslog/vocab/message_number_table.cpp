// The library's empty message-number table. The program that links the library
// defines its own table and count, which take the place of these. They stand in a
// file of their own so that the lookup sees only the declaration: the table it
// searches is whichever one the program linked, of whatever size.
#include "zr_syslog_vocab.h"

extern "C" {

ZR_WEAK zr_msg_errno_t message_errno_array[1] = {{nullptr, 0}};
ZR_WEAK int msg_errno_num = 0;

}  // extern "C"
