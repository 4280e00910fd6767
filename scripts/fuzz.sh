#!/usr/bin/env bash
# Fuzzes the picture decoder and the model file reader for SECONDS (default 60), half each: the
# fuzz presets, whose tests seed the corpora with our own valid and broken pictures and the demo's
# model file and run the libFuzzer targets under ASan and UBSan. The input behind a failure is left
# in build-fuzz/fuzz-artifacts/.   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset fuzz -DPAPERCROWD_FUZZ_SECONDS="${1:-60}" >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
