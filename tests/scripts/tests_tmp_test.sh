#!/usr/bin/env bash
# The test command's temporary folder, under a /dev/shm of the test's own (a mount namespace, as
# root or as a user mapped to root): one mounted noexec, as a container's often is, is passed over
# for /tmp, since tests start programs from their temporary folder; one that starts programs is
# taken, also under a device name with spaces, and the probe leaves nothing in it, also when a
# TERM stops it half-way, and says nothing when it finds no room.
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
    umount /dev/shm
    mount -t tmpfs -o size=5g "my shm" /dev/shm
    [ "$(tests_tmp_root)" = /dev/shm ] || fail "misread the free space of a device named with a space"
    # A TERM while the probe starts its stand-in: chmod, found first, sends it.
    mkdir /tmp/vesk-term-$$ && trap "rm -rf /tmp/vesk-term-$$" EXIT
    printf "#!/bin/sh\nkill -TERM \$PPID\nexec /bin/chmod \"\$@\"\n" >/tmp/vesk-term-$$/chmod
    /bin/chmod +x /tmp/vesk-term-$$/chmod
    [ "$(PATH=/tmp/vesk-term-$$:$PATH tests_tmp_root)" = /tmp ] || fail "a stopped probe was believed"
    [ -z "$(ls -A /dev/shm)" ] || fail "a TERM left the probe $(ls -A /dev/shm)"
    umount /dev/shm
    mount -t tmpfs -o size=5g,nr_inodes=2 tmpfs /dev/shm
    [ "$(tests_tmp_root 2>&1)" = /tmp ] || fail "a full /dev/shm: $(tests_tmp_root 2>&1)"
    echo PASS
' bash "$1"
