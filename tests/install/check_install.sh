#!/bin/sh
# Installs the build into a temporary prefix, then builds one C program four ways from the
# installed files only (CMake package and pkg-config, each against the shared and the static
# library) and runs each build in a private root.
#   check_install.sh BUILD_DIR
# $ZR_CONSUMER_FLAGS is added to the consumers' compile and link flags (the sanitizer builds
# need their programs built the same way).
set -eu
build_dir=$1
src_dir=$(cd "$(dirname "$0")" && pwd)
flags=${ZR_CONSUMER_FLAGS:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
libdir=$(find "$prefix" -name 'libsyslog.so' -printf '%h\n' | head -n 1)
export PKG_CONFIG_PATH="$libdir/pkgconfig"
export ZR_SYSLOG_LOCALEDIR="$prefix/share/locale"

cmake -S "$src_dir/consumer" -B "$prefix/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$prefix/cmake-build" >/dev/null

pkg-config --exists libsyslog
# shellcheck disable=SC2046,SC2086 # the flags are word lists
cc -std=c11 -Wall -Wextra $flags -o "$prefix/pkg-config-shared" "$src_dir/consumer/consumer.c" \
    $(pkg-config --cflags --libs libsyslog)
# --static lists what the archives need; they stand beside the shared libraries, so name them.
# shellcheck disable=SC2046,SC2086
cc -std=c11 -Wall -Wextra $flags -o "$prefix/pkg-config-static" "$src_dir/consumer/consumer.c" \
    $(pkg-config --cflags libsyslog) \
    $(pkg-config --static --libs libsyslog | sed 's/-lsyslog\b/-l:libsyslog.a/; s/-lzrplatform\b/-l:libzrplatform.a/')

status=0
for program in cmake-build/consumer cmake-build/consumer_static pkg-config-shared pkg-config-static; do
    root=$(mktemp -d "$prefix/root.XXXXXX")
    mkdir "$root/etc"
    # The shared builds find the libraries through the library path, as any program installed
    # in a prefix the dynamic linker does not search.
    if ZR_SYSLOG_ROOT="$root" LD_LIBRARY_PATH="$libdir" "$prefix/$program" >"$root/out" 2>&1; then
        echo "$program: passed"
    else
        echo "$program: FAILED"
        sed 's/^/  /' "$root/out"
        status=1
    fi
done
exit $status
