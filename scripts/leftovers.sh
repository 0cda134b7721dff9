# shellcheck shell=bash
# What a test run leaves behind: programs still running, files of the X servers it started and
# the sound library's client folders.
# Sourced by scripts/test.sh; tests/scripts/leftovers_test.sh drives it against a fake X folder and
# a fake temporary folder.
#
# A program is the run's when its environment holds the run's mark (every program the tests start
# inherits VESK_TEST_RUN). A play-through's server (Xvfb -displayfd) writes no lock file, so its
# socket names no owner once it has gone: the sockets of the run's servers are therefore noted
# while the servers listen, by leftovers_watch during the run and by leftovers_end_marked before it
# ends what is left. Only noted files are ever removed, and never a socket that some process still
# listens on: the X folder is shared with every other suite, desktop tool and xvfb-run.
#
# A program that plays sound and finds no runtime folder (PULSE_RUNTIME_PATH, $XDG_RUNTIME_DIR/pulse)
# makes a client folder pulse-* in its temporary folder, links it from its config home as
# pulse/<machine id>-runtime, and never removes it; a game played beside the run makes one in /tmp
# too. Such a folder is the run's only while its link lies in the run's own temporary folder or in
# the config home of a program carrying the mark, other than the run's own config home (the user's,
# which programs outside the run share): leftovers_watch notes it while that evidence exists.

# Whether a process listens on the Unix socket at PATH.
leftovers_listened() {
    # /proc/net/unix: Num RefCount Protocol Flags Type St Inode Path; flags 00010000 is a listener.
    awk -v path="$1" '$4 == "00010000" && $8 == path { found = 1 } END { exit !found }' /proc/net/unix
}

# Whether PID has ended (a zombie has: its sockets are closed).
leftovers_ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat:0:1}" = Z ]
}

# Appends "PID SOCKET" to RECORD for each socket in X_DIR that PID listens on.
leftovers_note_sockets() {
    local pid=$1 x_dir=$2 record=$3
    find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 -lname 'socket:*' -printf '%l\n' 2>/dev/null |
        awk -v dir="$x_dir/" -v pid="$pid" '
            FILENAME == "-" { gsub(/[^0-9]/, ""); own[$0] = 1; next }
            $4 == "00010000" && ($7 in own) && index($8, dir) == 1 { print pid, $8 }' - /proc/net/unix \
            >>"$record" || true # an fd gone while find reads the folder is no fault
}

# Whether the sound library's link to FOLDER lies in RUN_TMP or in the config home of a program
# carrying MARK, but for OWN.
leftovers_pulse_linked() {
    local folder=$1 mark=$2 run_tmp=$3 own=$4 config places=("$3")
    # One grep for the marked programs, one for their homes; a config home is XDG_CONFIG_HOME, else
    # HOME/.config.
    while IFS= read -r config; do
        [ "$config" = "$own" ] || places+=("$config/pulse")
    done < <(grep -lsaF -- "$mark" /proc/[0-9]*/environ | xargs -r grep -sazHE '^(HOME|XDG_CONFIG_HOME)=' |
        tr '\0' '\n' | awk '
            { at = index($0, ":"); proc = substr($0, 1, at - 1); procs[proc] = 1 }
            substr($0, at + 1, 5) == "HOME=" { home[proc] = substr($0, at + 6) }
            substr($0, at + 1, 16) == "XDG_CONFIG_HOME=" { xdg[proc] = substr($0, at + 17) }
            END {
                for (proc in procs)
                    if (xdg[proc] != "") print xdg[proc]; else if (home[proc] != "") print home[proc] "/.config"
            }' | sort -u)
    [ -n "$(find "${places[@]}" -path '*/pulse/*-runtime' -lname "$folder" -print -quit 2>/dev/null)" ]
}

# Runs until the shell that started it ends (or it is killed): every PERIOD seconds, each new
# listening socket in X_DIR whose listener carries MARK is noted in X_RECORD, and each new sound
# library's folder in TMP_DIR whose link lies in RUN_TMP or a marked program's config home is noted
# in PULSE_RECORD. Its own config home is taken for the run's (the user's), and the folders there
# when it starts are not the run's. Start it before the mark is exported, so that it and what it
# runs do not carry the mark. A server that comes and goes between two looks is not noted, nor a
# folder whose link is gone by its second look, and what they leave stays.
leftovers_watch() {
    local x_dir=$1 mark=$2 record=$3 tmp_dir=$4 run_tmp=$5 pulse_record=$6 period=${7:-0.5}
    local inode path seen=" " holder pid folder own=${XDG_CONFIG_HOME:-$HOME/.config}
    # Each folder is looked at when first seen and on the next turn, as its link is made just
    # after it: a game played beside the run costs two looks, not one each turn.
    local -A looks=()
    for folder in "$tmp_dir"/pulse-*; do
        looks[$folder]=2
    done
    while kill -0 "$$" 2>/dev/null; do
        for folder in "$tmp_dir"/pulse-*; do
            [ "${looks[$folder]:-0}" -lt 2 ] && [ -d "$folder" ] || continue
            looks[$folder]=$((${looks[$folder]:-0} + 1))
            if leftovers_pulse_linked "$folder" "$mark" "$run_tmp" "$own"; then
                echo "$folder" >>"$pulse_record"
                looks[$folder]=2
            fi
        done
        while read -r inode path; do
            [[ $seen == *" $inode "* ]] && continue
            seen+="$inode "
            # Children of the server may hold its socket too: the first holder with the mark is the run's.
            while read -r holder; do
                pid=${holder#/proc/}
                pid=${pid%%/*}
                if grep -qsaF -- "$mark" "/proc/$pid/environ"; then
                    echo "$pid $path" >>"$record"
                    break
                fi
            done < <(find /proc/[0-9]*/fd -mindepth 1 -maxdepth 1 -lname "socket:\[$inode\]" 2>/dev/null)
        done < <(awk -v dir="$x_dir/" '$4 == "00010000" && index($8, dir) == 1 { print $7, $8 }' /proc/net/unix)
        sleep "$period"
    done
}

# Ends every program that carries MARK (but this shell), each named and killed by its id, once
# the X sockets it listens on are noted in RECORD; waits for them to end. Sets leftovers_running
# to their count.
leftovers_end_marked() {
    local mark=$1 x_dir=$2 record=$3 environ pid killed=() wait
    leftovers_running=0
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
        # Read straight from the file: a pipe into grep -q could fail its writer with SIGPIPE.
        grep -qsaF -- "$mark" "$environ" || continue
        echo "Left running by the tests: pid $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
        leftovers_note_sockets "$pid" "$x_dir" "$record"
        kill -KILL "$pid" 2>/dev/null || true
        killed+=("$pid")
        leftovers_running=$((leftovers_running + 1))
    done
    for pid in "${killed[@]}"; do
        for ((wait = 0; wait < 100; ++wait)); do
            leftovers_ended "$pid" && break
            sleep 0.1
        done
    done
}

# Removes what the servers noted in RECORD left in X_DIR and, as lock files naming them, in
# LOCK_DIR (/tmp): a socket nobody listens on, a lock whose server has ended. Each is named.
# Sets leftovers_x_files to their count.
leftovers_remove_x_files() {
    local record=$1 x_dir=$2 lock_dir=$3 pid socket lock owner
    leftovers_x_files=0
    [ -f "$record" ] || return 0
    while read -r pid socket; do
        # Another server may listen there by now, on a display number the run's gave up.
        if [ -S "$socket" ] && ! leftovers_listened "$socket"; then
            echo "Left by the tests' X server: $socket" >&2
            rm -f "$socket"
            leftovers_x_files=$((leftovers_x_files + 1))
        fi
        lock="$lock_dir/.X${socket##*/X}-lock"
        owner=$(tr -dc '0-9' 2>/dev/null <"$lock" || true)
        if [ "$owner" = "$pid" ] && leftovers_ended "$pid"; then
            echo "Left by the tests' X server: $lock" >&2
            rm -f "$lock"
            leftovers_x_files=$((leftovers_x_files + 1))
        fi
    done < <(sort -u "$record")
}

# The programs started from here get a sound library's runtime folder inside RUN_TMP (exported),
# so they make no client folder of their own.
leftovers_sound_runtime() {
    export PULSE_RUNTIME_PATH="$1/pulse"
}

# Removes the sound library's folders noted in RECORD, each named: none is linked from outside the
# run, and with the run's programs ended nothing uses them again. Sets leftovers_pulse_left to
# their count.
leftovers_remove_pulse_folders() {
    local record=$1 folder
    leftovers_pulse_left=0
    [ -f "$record" ] || return 0
    while IFS= read -r folder; do
        [ -d "$folder" ] && [ ! -L "$folder" ] || continue
        echo "Left by the tests: the sound library's folder $folder" >&2
        rm -rf "$folder"
        leftovers_pulse_left=$((leftovers_pulse_left + 1))
    done < <(sort -u "$record")
}

# The sound library's client folders in DIR, sorted, one a line.
leftovers_pulse_folders() {
    find "$1" -mindepth 1 -maxdepth 1 -type d -name 'pulse-*' 2>/dev/null | LC_ALL=C sort
}
