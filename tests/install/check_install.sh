#!/bin/sh
# Installs the build into a temporary prefix, then builds one consumer through the
# CMake package and one through pkg-config, and runs both.
set -eu
build_dir=$1
src_dir=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
libdir=$(find "$prefix" -name 'libsyslog.so' -printf '%h\n' | head -n 1)

cmake -S "$src_dir/consumer" -B "$prefix/consumer-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer-build" >/dev/null
LD_LIBRARY_PATH="$libdir" "$prefix/consumer-build/consumer"

PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --exists libsyslog
cc -std=c11 -o "$prefix/consumer-pc" "$src_dir/consumer/consumer.c" \
    $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs libsyslog)
LD_LIBRARY_PATH="$libdir" "$prefix/consumer-pc"
echo "installed package and pkg-config file both work"
