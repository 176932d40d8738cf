/* The demo's log families: each sends its logs through zr_syslog, reads them back from the
 * process log FIFO as the log daemon does, and renders them. Call each after the other
 * readers of the FIFO have finished. */
#ifndef ZR_DEMO_FAMILIES_H
#define ZR_DEMO_FAMILIES_H

/* A source NAT, a DS-Lite and a NAT444 log: each record's local text and its messages for
 * a default and a CUCC server. 0, or -1 when one did not arrive or render. */
int demo_nat(void);

#endif
