# Sourced by the headless session scripts: finding, waiting for and stopping the processes of one
# session. Every process of a session carries QUORVANE_HEADLESS_SESSION=$session_tmp in its
# environment. A script sets session_tmp, command_pid (empty), started_pids (the session's own
# servers, in the order started) and log() before it uses the functions below.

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

# The end of a session, as the EXIT trap: the command, then everything else of the session, then
# its servers last started first, then whatever came up meanwhile; then the script's own
# clear_outside, when it has one; the folder goes last. The script's exit status is kept.
teardown() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    [ -n "$command_pid" ] && stop_pids "$command_pid"
    # Clients and helpers first, the servers last, so nothing complains on the way.
    local pids=() reversed=() i
    mapfile -t pids < <(marked_pids)
    local filtered=()
    for i in "${pids[@]}"; do
        [[ " ${started_pids[*]} " == *" $i "* ]] || filtered+=("$i")
    done
    stop_pids "${filtered[@]}"
    for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do reversed+=("${started_pids[i]}"); done
    stop_pids "${reversed[@]}"
    # A second look: something may have been activated while the rest went down.
    mapfile -t pids < <(marked_pids)
    stop_pids "${pids[@]}"
    wait 2>/dev/null
    # What a script leaves outside its folder, when it defines how to clear it.
    if declare -F clear_outside >/dev/null; then clear_outside; fi
    rm -rf "$session_tmp"
    exit "$status"
}
install_teardown() {
    trap teardown EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
}

# Polls `check` every 50 ms until it succeeds or timeout_seconds pass, and fails at once when one
# of the session's servers ends.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + timeout_seconds)) pid
    while ! "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            log "timed out after ${timeout_seconds}s waiting for $what"
            return 1
        fi
        for pid in "${started_pids[@]}"; do
            if [ -z "$(living "$pid")" ]; then
                log "a session process ($pid) ended while waiting for $what"
                return 1
            fi
        done
        sleep 0.05
    done
}

# Each of the named XDG variables (and HOME) that is not set becomes a folder under session_tmp,
# made as the session's user (`as_user`, when the script runs its session as another one).
default_folders() {
    local var folder
    for var in "$@"; do
        if [ -z "${!var:-}" ]; then
            folder=$session_tmp/$(echo "${var#XDG_}" | tr 'A-Z' 'a-z' | sed 's/_home$//; s/_dir$//')
            "${as_user[@]}" mkdir -p "$folder"
            export "$var=$folder"
        fi
    done
    chmod 0700 "$XDG_RUNTIME_DIR"
}

# Runs the command in the background, so a signal to the script tears the session down at once,
# and exits with its status.
run_command() {
    local status
    "$@" &
    command_pid=$!
    set +e
    wait "$command_pid"
    status=$?
    set -e
    command_pid=
    exit "$status"
}
