# shellcheck shell=bash
# Sourced by scripts/run.sh: a HUP, INT or TERM ends the job the script waits for, then the script
# with the signal's status. tests/scripts/run_signals_test.sh stops the script while it builds.

# bash can neither trap nor reset a signal that was ignored when it started, as INT is in a job a
# script started in the background: the script starts again with INT at its default.
#   signals_default_int "$0" "$@"
signals_default_int() {
    if [ -n "$(trap -p INT)" ] && env --default-signal=INT true 2>/dev/null; then
        exec env --default-signal=INT "$BASH" "$@"
    fi
}

# Each SIGNAL ends the job that the script waits for (signals_run_group), then the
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
    [ -z "$signals_group" ] || kill -TERM -- "-$signals_group" 2>/dev/null || true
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

signals_wait() {
    local status=0
    signals_job=$!
    wait "$signals_job" || status=$?
    signals_job="" signals_group=""
    return "$status"
}
