#!/bin/sh
# The translation tests and the demo run under zh_CN.UTF-8; generate it when missing.
if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then exit 0; fi
if [ "$(id -u)" = 0 ] && command -v localedef >/dev/null 2>&1; then
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 2>/dev/null && exit 0
fi
echo "warning: locale zh_CN.UTF-8 is not available; translation tests will skip" >&2
exit 0
