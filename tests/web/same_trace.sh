#!/usr/bin/env bash
# Compares the trace of the node build (first argument) with the desktop's (second), byte for
# byte, in two pairs of drive modes over enough ticks for the table sines to matter, and through a
# pipe read slowly; and the node build's progress stays off a standard error that is not a
# terminal.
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
# A reader that drains the pipe only after a while still gets all of it.
options="--ticks 400 --every 100"
if cmp <("$web" $options | (sleep 1 && cat)) <("$desktop" $options); then
  echo "same trace through a slow pipe"
else
  echo "the trace through a slow pipe differs: $(("$web" $options | (sleep 1 && cat)) | wc -c) bytes"
  status=1
fi

# Progress lines go to standard error only when it is a terminal: redirected to a file, it stays
# empty over a run long enough (several seconds) for them to appear.
err=$(mktemp)
"$web" --ticks 5000 --record 0 >/dev/null 2>"$err"
if [ -s "$err" ]; then
  echo "the node trace wrote to a redirected standard error: $(head -c 200 "$err")"
  status=1
else
  echo "no progress on a redirected standard error"
fi
rm -f "$err"
exit $status
