#!/usr/bin/env bash
# Installs every Debian package the build, the tests (a virtual X server and XTest input for the
# play-through, /usr/bin/time for the measuring scripts' own test, gdb for a hung game's stacks)
# and the demo game need. Every program a test starts comes from this list or from a Debian base
# system (tests/scripts/test_programs_test.sh checks it).
#   scripts/install-deps.sh         what building and testing need
#   scripts/install-deps.sh --dev   also the maintainers' tools (formatter, tables, tracing)
# Idempotent and non-interactive; run as root, or as a user who may use sudo.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev
    libogg-dev libvorbis-dev
    libfreetype-dev libfontconfig-dev fonts-noto-cjk
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    libpng-dev
    jq time gdb
    xvfb xauth xdotool x11-apps
)
# Only maintainers need these, and no test starts them: formatting, regenerating the width table,
# tracing, clang for the fuzz targets, and the start-up measure beside a peer engine
# (scripts/measure-startup-peers.sh).
DEV_PACKAGES=(
    clang
    clang-format
    unicode-data
    strace
    onscripter
)

case "${1:-}" in
    --dev) PACKAGES+=("${DEV_PACKAGES[@]}") ;;
    "") ;;
    *) echo "usage: $0 [--dev]" >&2; exit 2 ;;
esac

# One question to dpkg for all the names: each start of dpkg-query reads its whole database, which
# takes a busy machine a good part of a second. A name dpkg does not know prints no line (and makes
# the status 1), so it counts as missing, as does one in any state but installed. One on hold
# ("hold ok installed") is installed: apt-mark hold keeps its version, and it is no reason to ask.
declare -A installed=()
while read -r name want error state; do
    if [[ $want =~ ^(install|hold)$ && $error = ok && $state = installed ]]; then
        installed[$name]=1
    fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

# Named before anything else is tried, so a refused sudo leaves the user knowing what is needed.
echo "Missing packages: ${missing[*]}" >&2
SUDO=()
as_root=
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Run $0 as root to install them (sudo is not available to this user)." >&2
        exit 1
    fi
    echo "Installing them through sudo (apt-get update, then apt-get install)." >&2
    SUDO=(sudo -n)
    as_root="sudo "
fi

# apt and dpkg stopped part-way leave dpkg broken, so the install runs as root in a session of its
# own, with no terminal: neither a signal sent to this script nor a key typed on the terminal
# reaches it. A stopped script leaves it to finish and says so. Its output, shown meanwhile, and its
# status go to a folder that whichever of the two ends last removes: each checks for the other's
# mark after writing its own.

# Root's shell, given the install's script, the folder and the packages: starts the install with
# the signals sudo passes on ignored, and notes its id. The front end is set here: sudo resets the
# environment.
# shellcheck disable=SC2016 # expanded by root's shell
launch='
trap "" HUP INT QUIT TERM
install=$1 folder=$2
shift 2
: >"$folder/log"
DEBIAN_FRONTEND=noninteractive setsid sh -c "$install" sh "$folder" "$@" \
    </dev/null >>"$folder/log" 2>&1 &
echo $! >"$folder/pid"
'
# The install, with the folder and the packages. apt-get update waits for no other install's lock
# on the package lists, so it is tried again while one holds it (apt's message names the lock's
# path in every language); apt-get install waits for dpkg's lock itself, and says so once a second:
# once is shown, each line as it comes (awk would hold lines back). A package that dpkg stopped
# half-installed is installed again (apt-get install alone leaves it so). apt and dpkg get the
# signals back at their defaults.
# shellcheck disable=SC2016 # expanded by the install's shell
install='
folder=$1
shift
apt_get() { env --default-signal=HUP,INT,QUIT,TERM apt-get "$@"; }
status=0 tries=0
until apt_get update -qq >"$folder/update" 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! grep -q /var/lib/apt/lists/lock "$folder/update"; then
        status=100
        break
    fi
    [ "$tries" -gt 1 ] || echo "Another install holds the package lists; waiting for it."
    sleep 2
done
cat "$folder/update"
if [ "$status" = 0 ]; then
    { apt_get install -y --no-install-recommends --reinstall -o DPkg::Lock::Timeout=1200 "$@" \
        2>&1 || echo $? >"$folder/failed"; } | while IFS= read -r line || [ -n "$line" ]; do
        [ "$line" = "${last-}" ] || printf "%s\n" "$line"
        last=$line
    done
    [ ! -e "$folder/failed" ] || status=$(cat "$folder/failed")
fi
echo "$status" >"$folder/status.part"
mv "$folder/status.part" "$folder/status"
[ ! -e "$folder/abandoned" ] || rm -rf "$folder"
'

folder="" launcher="" follow=""
# The line a stopped install says, then the signal's own end.
stop() {
    trap "" HUP INT TERM
    [ -z "$launcher" ] || wait "$launcher" 2>/dev/null || true
    [ -z "$follow" ] || { kill "$follow" && wait "$follow"; } 2>/dev/null || true
    if [ -n "$folder" ] && [ -e "$folder/pid" ]; then
        : >"$folder/abandoned"
        if [ -e "$folder/status" ]; then
            rm -rf "$folder"
            echo "Stopped after the install ended." >&2 || true
        else
            echo "Stopped; the packages being installed go on until installed, as root" \
                "(its output: $folder/log)." >&2 || true
        fi
    else
        [ -z "$folder" ] || rm -rf "$folder"
        echo "Stopped before the install started; nothing was installed." >&2 || true
    fi
    trap - "$1"
    kill -s "$1" $$
}
for signal in HUP INT TERM; do
    # shellcheck disable=SC2064 # the signal's name now
    trap "stop $signal" "$signal"
done
failed() {
    echo "The packages could not be installed; as root: apt-get install ${missing[*]}" >&2
    exit 1
}
if [ -n "$as_root" ]; then
    # Asked here, in the terminal's group, where a Ctrl+C reaches this script.
    sudo -v || failed
fi
folder=$(mktemp -d -t vesk-install-XXXXXX)
# Started in a process group of its own: sudo then leaves the terminal as it is (run in the
# terminal's group, use_pty takes its keys raw, and a Ctrl+C typed then reaches root's shell alone),
# and takes the password asked on the same terminal.
set -m
# (a sudo that asks again, below, says why)
"${SUDO[@]}" sh -c "$launch" sh "$install" "$folder" "${missing[@]}" </dev/null 2>/dev/null &
launcher=$!
set +m
wait "$launcher" || true
launcher=""
# A sudo that keeps no password (timestamp_timeout=0) asks again, in the terminal's group.
if [ ! -e "$folder/pid" ] && [ -n "$as_root" ] && ! sudo -n true 2>/dev/null; then
    sudo sh -c "$launch" sh "$install" "$folder" "${missing[@]}" </dev/null &
    launcher=$!
    wait "$launcher" || true
    launcher=""
fi
if [ ! -e "$folder/pid" ]; then
    rm -rf "$folder"
    failed
fi
# (tail takes a process it may not signal for one alive)
tail -n +1 -s 0.2 -f --pid="$(cat "$folder/pid")" "$folder/log" &
follow=$!
wait "$follow" || true
follow=""
# tail ends before the install only where its output went: a terminal closed, sending no HUP.
[ -e "$folder/status" ] || [ ! -e "/proc/$(cat "$folder/pid")" ] || stop HUP
status=$(cat "$folder/status" 2>/dev/null) || status=""
rm -rf "$folder"
[ "$status" != 0 ] || exit 0
if [ -n "$(dpkg --audit 2>&1)" ]; then
    echo "dpkg was left part-way; mend it (${as_root}dpkg --configure -a), then run this again." >&2
    exit 1
fi
failed
