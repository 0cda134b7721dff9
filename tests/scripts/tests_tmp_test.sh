#!/usr/bin/env bash
# The test command's temporary folder, under a /dev/shm of the test's own (a mount namespace, as
# root or as a user mapped to root): one mounted noexec, as a container's often is, is passed over
# for /tmp, since tests start programs from their temporary folder; one that starts programs is
# taken, and the probe leaves nothing in it.
#   tests_tmp_test.sh <source folder>
set -euo pipefail
if unshare --mount true 2>/dev/null; then
    enter=(unshare --mount)
elif unshare --user --map-root-user --mount true 2>/dev/null; then
    enter=(unshare --user --map-root-user --mount)
else
    echo "SKIP: no mount namespace can be made here"
    exit 77
fi
exec "${enter[@]}" env -u TMPDIR bash -euo pipefail -c '
    source "$1/scripts/tests-tmp.sh"
    fail() { echo "FAIL: $*"; exit 1; }
    mount -t tmpfs -o noexec,size=5g tmpfs /dev/shm
    [ "$(tests_tmp_root)" = /tmp ] || fail "took a noexec /dev/shm: $(tests_tmp_root)"
    umount /dev/shm
    mount -t tmpfs -o size=5g tmpfs /dev/shm
    [ "$(tests_tmp_root)" = /dev/shm ] || fail "passed over a /dev/shm that starts programs"
    [ -z "$(ls -A /dev/shm)" ] || fail "the probe left $(ls -A /dev/shm)"
    echo PASS
' bash "$1"
