# Sourced by ./dev and the scripts: how a long step shows that it is moving. On a terminal the
# progress is one line that updates in place; in a log (CI, a pipe) it is a plain line every quarter
# of the way, so a log stays short and still shows where a step stopped. Anything a tool prints
# that is not progress (a compiler error, a failed test's output) is passed on whole.
#
# A step that goes quiet (one long compile on two cores, one slow test, a slow mirror) still says
# that it is going, with its time: on a terminal the line shows the time every second, in a log a
# line comes at least every 20 s. The filters are plain bash, reading with a timeout, because awk
# on Debian (mawk) holds piped input until a few kilobytes have built up, which once left a log
# silent for three minutes.

if [ -t 1 ] && [ "${TERM:-dumb}" != dumb ]; then
    progress_terminal=1
else
    progress_terminal=0
fi

# In a log, the longest a step stays silent before it says that it is still going.
progress_quiet_seconds=20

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

# The helpers below run inside progress_filter and use its variables.

# A progress text: on a terminal it replaces the line, in a log it is a line of its own.
progress_show() {
    if [ "$progress_terminal" -eq 1 ]; then
        printf '\r\033[K%s' "${1:0:width-1}"
        pending=1
    else
        printf '%s\n' "$1"
    fi
    spoke=$EPOCHSECONDS
}

# A line that stays (an error, a failed test's output, a closing count).
progress_say() {
    if [ "$pending" -eq 1 ]; then
        printf '\r\033[K'
        pending=0
    fi
    printf '%s\n' "$1"
    spoke=$EPOCHSECONDS
}

# progress_due DONE TOTAL: on a terminal every step is shown; in a log a step is shown when it
# reaches the next quarter of the way (and at its end).
progress_due() {
    local done=$1 total=$2
    [ "$progress_terminal" -eq 1 ] && return 0
    if [ "$total" -le 0 ] || { [ "$done" -lt "$total" ] && [ $((done * 4)) -lt $((quarter * total)) ]; }; then
        return 1
    fi
    while [ $((quarter * total)) -le $((done * 4)) ]; do
        quarter=$((quarter + 1))
    done
    return 0
}

# Called every second the tool prints nothing.
progress_tick() {
    local elapsed=$((EPOCHSECONDS - started)) text
    text="${prefix}still going after $(progress_seconds "$elapsed")"
    [ -n "$latest" ] && text+=" ($latest)"
    if [ "$progress_terminal" -eq 1 ]; then
        # The line keeps the last step shown for a few seconds before it turns into the clock.
        [ $((EPOCHSECONDS - spoke)) -ge 3 ] || return 0
        printf '\r\033[K%s' "${text:0:width-1}"
        pending=1
    elif [ $((EPOCHSECONDS - spoke)) -ge "$progress_quiet_seconds" ]; then
        progress_say "$text"
    fi
}

# progress_line KIND LINE: what one line of the tool's output becomes.
progress_line() {
    local line=$2
    case "$1" in
    ninja)
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
            latest=$line
            progress_due "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" && progress_show "$prefix$line"
        elif [[ $line != "ninja: no work to do"* ]]; then
            progress_say "$line"
        fi
        ;;
    ctest | ctest-quiet)
        if [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ +Test\ +#[0-9]+:\ .*\ Passed\ +[0-9.]+\ sec$ ]]; then
            latest="${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} tests passed"
            progress_due "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" && progress_show "$prefix$latest"
        elif [[ $line =~ ^\ *[0-9]+/[0-9]+\ +Test\ +#[0-9]+:\ (.*[^ ])\ \.+\*\*\*Skipped ]]; then
            # A test that cannot run here (as root, one that needs the file permissions a plain
            # user meets) is named in one line; why is said at the end.
            skipped+=("${BASH_REMATCH[1]}")
        elif [ "$skipping" -eq 1 ] && [[ $line =~ ^[[:space:]] ]]; then
            : # The list of the tests that did not run: already named.
        elif [[ $line == "The following tests did not run:" ]]; then
            skipping=1
        elif [[ $line =~ ^Test\ project\  || $line =~ ^Internal\ ctest\ changing || $line =~ ^\ *Start\ +[0-9]+:\  ||
            $line =~ ^Total\ Test\ time ]]; then
            :
        elif [ -z "$line" ]; then
            [ "$failed" -eq 1 ] && progress_say "$line"
        elif [[ $line == *"tests passed, 0 tests failed out of"* ]]; then
            [ "$1" = ctest-quiet ] || progress_say "$line"
        else
            skipping=0
            [[ $line =~ \*\*\*|Failed|Exception|Timeout|Not\ Run ]] && failed=1
            progress_say "$line"
        fi
        ;;
    apt)
        # apt's status lines: "dlstatus:N:PERCENT:TEXT" while downloading, "pmstatus:PACKAGE:
        # PERCENT:TEXT" while dpkg sets the packages up.
        if [[ $line =~ ^(dlstatus|pmstatus):[^:]*:([0-9]+)[.0-9]*:(.*)$ ]]; then
            local phase=${BASH_REMATCH[1]} percent=${BASH_REMATCH[2]} what=${BASH_REMATCH[3]}
            if [ "$phase" != "$apt_phase" ]; then
                quarter=0
                apt_phase=$phase
            fi
            if [ "$phase" = dlstatus ]; then
                what=downloading
            else
                [[ $what =~ ^(.*)\ \([a-z0-9]+\)$ ]] && what=${BASH_REMATCH[1]}
                what=${what,}
            fi
            latest="$percent %, $what"
            progress_due "$percent" 100 && progress_show "$prefix$latest"
        fi
        ;;
    cmake)
        # CMake's "-- " lines are in the log; its warnings and errors are shown.
        if [[ $line == "-- "* ]]; then
            latest=${line#-- }
        else
            progress_say "$line"
        fi
        ;;
    quiet)
        latest=$line
        ;;
    esac
    return 0
}

# The tests ctest skipped, in a line for each reason they gave (GoogleTest's "Skipped" message,
# in ctest's log of the run), instead of ctest's dotted lines and its list at the end.
progress_skipped() {
    local test_log=$1 line name test= after_skip=0 reason
    local -A reasons=()
    if [ -f "$test_log" ]; then
        while IFS= read -r line; do
            if [[ $line =~ ^[0-9]+/[0-9]+\ Test:\ (.*)$ ]]; then
                test=${BASH_REMATCH[1]}
            elif [[ $line == *": Skipped" ]]; then
                after_skip=1
                continue
            elif [ "$after_skip" -eq 1 ] && [ -n "$line" ] && [[ $line != "[  SKIPPED ]"* ]]; then
                reasons[$test]=$line
            fi
            after_skip=0
        done < <(grep -E -A1 '^[0-9]+/[0-9]+ Test: |: Skipped$' "$test_log")
    fi
    local -A named=()
    local order=()
    for name in "${skipped[@]}"; do
        reason=${reasons[$name]:-no reason given}
        [ -n "${named[$reason]:-}" ] || order+=("$reason")
        # A parameterised test's name ends in "  # GetParam() = ...", which says it again.
        named[$reason]+="${named[$reason]:+, }${name%%  # *}"
    done
    for reason in "${order[@]}"; do
        progress_say "${prefix}skipped, $reason: ${named[$reason]}"
    done
}

# progress_filter ninja|ctest|ctest-quiet|apt|cmake|quiet PREFIX [CTEST_LOG]
#   ninja:  ninja's "[n/N] what" lines become progress; "no work to do" is dropped.
#   ctest:  passed tests become progress; the start lines are dropped; failures, their output and
#           the closing "100% tests passed, ..." line are kept; skipped tests are named in one
#           line for each reason, read from ctest's log of the run (CTEST_LOG). ctest-quiet drops
#           that closing line too, for a step that says the count in its own closing line.
#   apt:    apt's status lines (APT::Status-Fd) become progress; everything else is dropped (it
#           goes to the step's log).
#   cmake:  a configure run: its status lines are dropped, its warnings and errors kept.
#   quiet:  every line is dropped (the step keeps them in its log); only the time is shown.
progress_filter() {
    local kind=$1 prefix=$2
    case "$kind" in
    ninja | ctest | ctest-quiet | apt | cmake | quiet) ;;
    *)
        echo "progress_filter: unknown kind $kind" >&2
        return 2
        ;;
    esac
    local width started=$EPOCHSECONDS spoke=$EPOCHSECONDS pending=0 quarter=0 failed=0
    local latest= apt_phase= skipping=0 skipped=() line partial= status
    width=$(progress_width)
    while :; do
        status=0
        IFS= read -r -t 1 line || status=$?
        if [ "$status" -eq 0 ]; then
            progress_line "$kind" "$partial$line"
            partial=
            continue
        fi
        if [ "$status" -gt 128 ]; then
            # A timeout keeps what came of an unfinished line; the rest follows.
            partial+=$line
            progress_tick
            continue
        fi
        [ -n "$partial$line" ] && progress_line "$kind" "$partial$line"
        break
    done
    [ ${#skipped[@]} -eq 0 ] || progress_skipped "${3:-}"
    if [ "$pending" -eq 1 ]; then
        printf '\r\033[K'
    fi
    return 0
}

# progress_wait SECONDS TEXT PID...: waits for the processes, showing TEXT with the seconds gone
# by (of SECONDS planned) on a terminal every second, in a log at each quarter and at least every
# 20 s.
progress_wait() {
    local planned=$1 text=$2
    shift 2
    local started=$SECONDS quarter=1 elapsed alive pid said=$SECONDS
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
        elif { [ "$quarter" -le 3 ] && [ $((elapsed * 4)) -ge $((planned * quarter)) ]; } ||
            [ $((SECONDS - said)) -ge "$progress_quiet_seconds" ]; then
            echo "$text, $(progress_seconds "$elapsed") of $(progress_seconds "$planned")"
            while [ "$quarter" -le 3 ] && [ $((elapsed * 4)) -ge $((planned * quarter)) ]; do
                quarter=$((quarter + 1))
            done
            said=$SECONDS
        fi
        sleep 1
    done
    [ "$progress_terminal" -eq 1 ] && printf '\r\033[K'
    return 0
}
