#!/usr/bin/env bash
# The programs check (test_programs_test.sh) on a machine with sudo, as a user's is: it passes, and
# a tree whose test starts a maintainer's tool still fails it, for that tool alone. Stand-ins for
# sudo and clang-format come first on PATH, and dpkg answers for them as Debian 12 does (packages
# of the same names, neither essential, priority optional), so the check is judged alike whether
# the machine has them or not; without them it is TestsStartOnlyProgramsTheTestCommandInstalls.
# So do stand-ins for open and print (mailcap's, on many machines): words of the programs that
# the tests hand to perl and awk, which start nothing.
#   test_programs_sudo_test.sh <source folder>
set -euo pipefail
src=$1
check="$src/tests/scripts/test_programs_test.sh"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

export STAND_INS="$fake/bin"
mkdir "$STAND_INS"
for program in sudo clang-format open print; do
    printf '#!/bin/sh\nexit 0\n' >"$STAND_INS/$program"
    chmod +x "$STAND_INS/$program"
done
# Spelt without parentheses: the check takes a name defined with them for a function of the tests'
# own and judges that program nowhere.
function dpkg {
    local path others=()
    [ "$1" = -S ] || { command dpkg "$@"; return; }
    shift
    for path; do
        if [ "${path%/*}" = "$STAND_INS" ]; then echo "${path##*/}: $path"; else others+=("$path"); fi
    done
    [ "${#others[@]}" -eq 0 ] || command dpkg -S "${others[@]}"
}
function dpkg-query {
    local word others=()
    for word; do
        if [ -e "$STAND_INS/$word" ]; then echo "$word no optional"; else others+=("$word"); fi
    done
    command dpkg-query "${others[@]}"
}
export -f dpkg dpkg-query

said=$(PATH="$STAND_INS:$PATH" bash "$check" "$src" 2>&1) || fail "the check fails beside sudo: $said"

copy="$fake/copy"
mkdir -p "$copy/fuzz"
cp -r "$src/scripts" "$src/tests" "$src/demo" "$copy/"
cp "$src/fuzz/CMakeLists.txt" "$copy/fuzz/"
printf '%s\n' '#!/bin/sh' "perl -e 'my \$in; open \$in, \$0'" "awk '{ n++; print }' /dev/null" \
    'clang-format --version' >"$copy/tests/scripts/format_test.sh"
said=$(PATH="$STAND_INS:$PATH" bash "$check" "$copy" 2>&1) && fail "a test that starts clang-format passes: $said"
[ "$(grep -c '^FAIL' <<<"$said")" = 1 ] && grep -q "^FAIL: clang-format ($STAND_INS/clang-format, started by tests/scripts/format_test.sh) comes from clang-format," <<<"$said" ||
    fail "not clang-format alone named: $said"
echo "PASS"
