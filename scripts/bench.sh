#!/usr/bin/env bash
# Start-up time to the first painted frame and peak memory of the main window, against a bare Qt
# window with one label: on a virtual X server (xcb) and on the offscreen platform. Then the cost of
# a rotaglen-cli run as a process, against a C++ hello-world and a python3 one-liner; the store's
# costs at 0, 1,000 and 10,000 of the lab's own rotors; logging a run and a serial's status at 1,000
# serials and 1,000,000 runs against an empty log; the planner window's keystrokes and store
# changes over 10,000 of My rotors; and the web page in headless Chromium, against a bare page.
#   ./dev bench [--runs N] [--warmup N]     (ROTAGLEN_BUILD_DIR picks another build folder)
# It reports; it does not pass or fail on the targets.
# verb: bench [--runs N] -- time the windows' start-up, their memory and rotaglen-cli's runs
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.bash

build_dir=${ROTAGLEN_BUILD_DIR:-build}
echo "bench: building the programs it starts, in $build_dir/"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1 | progress_filter cmake "bench: "
cmake --build "$build_dir" --target rotaglen_startup_bench rotaglen_cli_bench rotaglen_store_bench rotaglen_runlog_bench rotaglen-planner \
    rotaglen_planner_window_bench rotaglen_web_site 2>&1 |
    progress_filter ninja "bench: "
bench=$build_dir/bench/rotaglen_startup_bench

# A desktop session has a private runtime folder; without one Qt warns on every start.
runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR=$runtime_dir
# The windows and the page are laid out with the faces the tests use and nothing else, so that a
# start-up is timed over the same text on every machine, whatever fonts it has besides.
export FONTCONFIG_FILE=$build_dir/window-faces/fonts.conf

xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb "$bench" "$@"
QT_QPA_PLATFORM=offscreen "$bench" "$@"
# The run planner's window against the same bare window, held to its own targets.
planner=$build_dir/plannerwindow/rotaglen-planner
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb "$bench" --targets 1.3,1.3 "$@" "$planner"
QT_QPA_PLATFORM=offscreen "$bench" --targets 1.3,1.3 "$@" "$planner"
"$build_dir/bench/rotaglen_cli_bench" "$@"
"$build_dir/bench/rotaglen_store_bench" "$@"
"$build_dir/bench/rotaglen_runlog_bench" "$@"
# The planner window over 10,000 of My rotors: keystroke to repaint, and the store changed.
QT_QPA_PLATFORM=offscreen "$build_dir/bench/rotaglen_planner_window_bench"
# The web page in headless Chromium, against a bare page with one box.
NODE_PATH=$build_dir/web/npm/node_modules node web/bench/page-bench.mjs --site "$build_dir/web/site"
