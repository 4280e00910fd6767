#!/usr/bin/env bash
# Compares the trace of the node build (first argument) with the desktop's (second), byte for
# byte, in two pairs of drive modes over enough ticks for the table sines to matter.
set -euo pipefail
web=$1
desktop=$2
status=0
for modes in "--limb-mode 1 --torso-mode -1" "--limb-mode 0 --torso-mode 1"; do
  options="--ticks 400 --every 100 $modes"
  if cmp <("$web" $options) <("$desktop" $options); then
    echo "same trace: $options"
  else
    echo "the traces differ: $options"
    status=1
  fi
done
exit $status
