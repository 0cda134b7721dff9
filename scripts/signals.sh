# shellcheck shell=bash
# Sourced by scripts/run.sh and scripts/test.sh: a HUP, INT or TERM ends the job the script waits
# for, then the script with the signal's status. tests/scripts/run_signals_test.sh stops the two
# scripts while they install or build.

# bash can neither trap nor reset a signal that was ignored when it started, as INT is in a job a
# script started in the background: the script starts again with INT at its default.
#   signals_default_int "$0" "$@"
signals_default_int() {
    if [ -n "$(trap -p INT)" ] && env --default-signal=INT true 2>/dev/null; then
        exec env --default-signal=INT "$BASH" "$@"
    fi
}

# Each SIGNAL ends the job that the script waits for (signals_run, signals_run_group), then the
# script with the signal's status.
#   signals_trap SIGNAL...
signals_trap() {
    local signal
    signals_job="" signals_group=""
    for signal in "$@"; do
        # shellcheck disable=SC2064 # the signals' names now
        trap "signals_stop $signal $*" "$signal"
    done
}

signals_stop() {
    local signal=$1
    shift
    trap - "$@"
    if [ -n "$signals_group" ]; then
        kill -TERM -- "-$signals_group" 2>/dev/null || true
    elif [ -n "$signals_job" ]; then
        # shellcheck disable=SC2046 # one id a word
        kill -TERM $(signals_tree "$signals_job") 2>/dev/null || true
        # Its last words (what became of an install) come before the script's end.
        wait "$signals_job" 2>/dev/null || true
    fi
    kill -s "$signal" $$
}

# Runs a command as a job of its own (a process group) and waits for it: the wait, unlike a command
# in the foreground, gives way to a signal at once, and the trap ends the whole group. The group
# is not the terminal's: the command must not read from it.
#   signals_run_group COMMAND [ARGUMENT...]
signals_run_group() {
    set -m
    "$@" &
    signals_group=$!
    set +m
    signals_wait
}

# Runs a command as a job in the script's own process group and waits for it: the command keeps the
# terminal, where sudo asks for a password, and Ctrl+C there reaches it as it would in the
# foreground (with INT at its default); the trap ends it and what it started (an install it
# started in a session of its own goes on), and waits for it to end.
#   signals_run COMMAND [ARGUMENT...]
signals_run() {
    local int=()
    ! env --default-signal=INT true 2>/dev/null || int=(env --default-signal=INT)
    # A job started in the background reads from /dev/null: it keeps the script's input, where the
    # script has one (CI may start it with none).
    if { : <&0; } 2>/dev/null; then
        "${int[@]}" "$@" <&0 &
    else
        "${int[@]}" "$@" &
    fi
    signals_wait
}

signals_wait() {
    local status=0
    signals_job=$!
    wait "$signals_job" || status=$?
    signals_job="" signals_group=""
    return "$status"
}

# PID and the ids of what it started, and of what they started, from /proc: a job in the script's
# group has no group of its own to be ended by.
signals_tree() {
    local stat line pid i pids=("$1")
    local -A children=()
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        pid=${line%% *}
        # The name, in parentheses, may hold spaces; the state and the parent's id follow it.
        line=${line##*) }
        line=${line#* }
        children[${line%% *}]+=" $pid"
    done
    for ((i = 0; i < ${#pids[@]}; i++)); do
        # shellcheck disable=SC2206 # one id a word
        pids+=(${children[${pids[i]}]:-})
    done
    echo "${pids[@]}"
}
