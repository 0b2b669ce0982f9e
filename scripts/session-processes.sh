# Sourced by the headless session scripts: finding and stopping the processes of one session.
# Every process of a session carries QUORVANE_HEADLESS_SESSION=$session_tmp in its environment.

# Pids of every process that carries this session's marker, except this script and its subshells.
marked_pids() {
    local file pid
    grep -lszxF "QUORVANE_HEADLESS_SESSION=$session_tmp" /proc/[0-9]*/environ | while read -r file; do
        pid=${file#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] || echo "$pid"
    done
}

# Pids that are still running (a zombie counts as gone).
living() {
    local pid state
    for pid in "$@"; do
        state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$pid/status" 2>/dev/null) || continue
        [ -n "$state" ] && [ "$state" != Z ] && echo "$pid"
    done
}

# TERM, then KILL for what is still running two seconds later.
stop_pids() {
    local pids=("$@") left i
    [ ${#pids[@]} -gt 0 ] || return 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    for ((i = 0; i < 40; i++)); do
        left=$(living "${pids[@]}")
        [ -z "$left" ] && return 0
        sleep 0.05
    done
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
}
