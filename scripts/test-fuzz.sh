#!/usr/bin/env bash
# Run by ./dev test: every fuzz target for a short, bounded time, so that each CI run fuzzes the
# number rules and the calculation a little. ./dev fuzz runs them longer.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/fuzz.sh "${ROTAGLEN_FUZZ_SECONDS:-20}"
