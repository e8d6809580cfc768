# Sourced by ./dev and the scripts: how a long step shows that it is moving. On a terminal the
# progress is one line that updates in place; in a log (CI, a pipe) it is a plain line every quarter
# of the way, so a log stays short and still shows where a step stopped. Anything a tool prints
# that is not progress (a compiler error, a failed test's output) is passed on whole.

if [ -t 1 ] && [ "${TERM:-dumb}" != dumb ]; then
    progress_terminal=1
else
    progress_terminal=0
fi

progress_width() {
    local columns=
    [ "$progress_terminal" -eq 1 ] && columns=$(stty size 2>/dev/null </dev/tty | cut -d' ' -f2)
    # A terminal that does not know its size reports 0 columns.
    [[ $columns =~ ^[1-9][0-9]*$ ]] || columns=${COLUMNS:-80}
    [[ $columns =~ ^[1-9][0-9]*$ ]] || columns=80
    echo "$columns"
}

# "7 s", "2 min 5 s"
progress_seconds() {
    local seconds=$1
    if [ "$seconds" -lt 60 ]; then
        echo "$seconds s"
    else
        echo "$((seconds / 60)) min $((seconds % 60)) s"
    fi
}

# The awk functions every filter shares: show() puts a progress text out, say() a line that stays.
progress_awk_common='
function show(text) {
    if (terminal) {
        printf "\r\033[K%s", substr(text, 1, width - 1)
        pending = 1
    } else {
        print text
    }
    fflush()
}
function say(text) {
    if (pending) { printf "\r\033[K"; pending = 0 }
    print text
    fflush()
}
# In a log, a step is shown when it reaches the next quarter of the way (and at its end).
function due(done, total) {
    if (terminal) return 1
    if (total <= 0 || done < total && done * 4 < quarter * total) return 0
    while (quarter * total <= done * 4) quarter++
    return 1
}
END { if (pending) printf "\r\033[K" }
'

# progress_filter ninja|ctest|ctest-quiet|apt PREFIX
#   ninja:  ninja's "[n/N] what" lines become progress; "no work to do" is dropped.
#   ctest:  passed tests become progress; the start lines are dropped; failures, their output and
#           the closing "100% tests passed, ..." line are kept. ctest-quiet drops that closing line
#           too, for a step that says the count in its own closing line.
#   apt:    apt's status lines (APT::Status-Fd) become progress; everything else is dropped (it
#           goes to the step's log).
progress_filter() {
    local kind=$1 prefix=$2
    local program
    case "$kind" in
    ninja)
        program='
/^\[[0-9]+\/[0-9]+\] / {
    split(substr($1, 2, length($1) - 2), step, "/")
    if (due(step[1] + 0, step[2] + 0)) show(prefix $0)
    next
}
/^ninja: no work to do/ { next }
{ say($0) }'
        ;;
    ctest | ctest-quiet)
        program='
/^Test project / || /^Internal ctest changing/ || /^ *Start +[0-9]+: / { next }
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: .* Passed +[0-9.]+ sec$/ {
    split($1, step, "/")
    if (due(step[1] + 0, step[2] + 0)) show(prefix step[1] " of " step[2] " tests passed")
    next
}
/^Total Test time/ { next }
/^$/ { if (!failed) next }
/tests passed, 0 tests failed out of/ { if (kind == "ctest-quiet") next; say($0); next }
/\*\*\*|Failed|Exception|Timeout|Not Run/ { failed = 1 }
{ say($0) }'
        ;;
    apt)
        program='
BEGIN { FS = ":" }
$1 == "dlstatus" || $1 == "pmstatus" {
    phase = $1
    if (phase != last) { quarter = 0; last = phase }
    what = $0
    sub(/^[^:]*:[^:]*:[^:]*:/, "", what)
    sub(/ \([a-z0-9]+\)$/, "", what)
    if (phase == "dlstatus") what = "downloading"
    else what = tolower(substr(what, 1, 1)) substr(what, 2)
    if (due(int($3), 100)) show(prefix int($3) " %, " what)
}'
        ;;
    *)
        echo "progress_filter: unknown kind $kind" >&2
        return 2
        ;;
    esac
    awk -v terminal="$progress_terminal" -v width="$(progress_width)" -v prefix="$prefix" -v kind="$kind" \
        "$progress_awk_common$program"
}

# progress_wait SECONDS TEXT PID...: waits for the processes, showing TEXT with the seconds gone
# by (of SECONDS planned) on a terminal every second, in a log at each quarter.
progress_wait() {
    local planned=$1 text=$2
    shift 2
    local started=$SECONDS quarter=1 elapsed alive pid
    while :; do
        alive=0
        for pid in "$@"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [ "$alive" -eq 1 ] || break
        elapsed=$((SECONDS - started))
        # The processes take a moment past their time to write their closing statistics.
        [ "$elapsed" -le "$planned" ] || elapsed=$planned
        if [ "$progress_terminal" -eq 1 ]; then
            printf '\r\033[K%s, %s of %s' "$text" "$(progress_seconds "$elapsed")" "$(progress_seconds "$planned")"
        elif [ "$quarter" -le 3 ] && [ $((elapsed * 4)) -ge $((planned * quarter)) ]; then
            echo "$text, $(progress_seconds "$elapsed") of $(progress_seconds "$planned")"
            quarter=$((quarter + 1))
        fi
        sleep 1
    done
    [ "$progress_terminal" -eq 1 ] && printf '\r\033[K'
    return 0
}
