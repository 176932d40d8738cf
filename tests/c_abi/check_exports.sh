#!/bin/sh
# Checks that a shared library exports exactly the names its public headers declare:
#   check_exports.sh LIBRARY EXPORT_MACRO HEADER...
# A declared name is one whose declaration carries EXPORT_MACRO (functions, and extern data
# and tables). Every dynamic symbol the library defines must be such a name, and every such
# name must be defined by the library.
set -eu
lib=$1
macro=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Comments and preprocessor lines out, then one declaration per ';'; the name is the word
# before the first '(' (a function) or '[' (a table), else the last word.
perl -0777 -ne '
    s{/\*.*?\*/}{ }gs; s{//[^\n]*}{}g; s{^\s*#[^\n]*(\\\n[^\n]*)*}{}mg;
    for my $decl (split /;/) {
        next unless $decl =~ /\b'"$macro"'\b/;
        $decl =~ s/__attribute__\s*\(\(.*?\)\)//gs;
        $decl =~ s/\b[A-Z_]+\s*\([^()]*\)\s*$//s;   # trailing attribute macros
        if ($decl =~ /(\w+)\s*\(/ || $decl =~ /(\w+)\s*\[/ || $decl =~ /(\w+)\s*$/) { print "$1\n" }
    }' "$@" | sort -u >"$work/declared"
# AddressSanitizer adds an ODR indicator "__odr_asan.<name>" beside each exported variable.
nm -D --defined-only "$lib" | awk '{ print $NF }' | sed 's/@.*//' | grep -v '^__odr_asan\.' |
    sort -u >"$work/exported"

status=0
if ! [ -s "$work/declared" ]; then
    echo "no declaration carries $macro in: $*"
    exit 1
fi
extra=$(comm -13 "$work/declared" "$work/exported")
missing=$(comm -23 "$work/declared" "$work/exported")
if [ -n "$extra" ]; then
    echo "$(basename "$lib") exports names no public header declares:"
    echo "$extra" | sed 's/^/  /'
    status=1
fi
if [ -n "$missing" ]; then
    echo "$(basename "$lib") does not define names its headers declare:"
    echo "$missing" | sed 's/^/  /'
    status=1
fi
[ $status -eq 0 ] && echo "$(basename "$lib"): $(wc -l <"$work/exported") names, exactly the declared ones"
exit $status
