#!/usr/bin/env bash
# Remakes every plot in docs/ and the generated tables in docs/physics.md from the project's own
# tools (papercrowd-modes, papercrowd-trace) with gnuplot, and the model's table and the schemes'
# study through the Python module.
#   scripts/plots.sh [--build DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
command -v gnuplot >/dev/null || { echo "gnuplot is missing: run bash scripts/install-deps.sh" >&2; exit 1; }
for tool in papercrowd-modes papercrowd-trace; do
  [ -x "$build/$tool" ] || { echo "$build/$tool is not built" >&2; exit 1; }
done
modes=$build/papercrowd-modes
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$modes" --bodies > "$data/bodies.txt"
"$modes" > "$data/modes.txt"
"$modes" --region > "$data/region.txt"
"$modes" --energy 2000 > "$data/energy.txt"
"$build/papercrowd-trace" --ticks 300 --every 1 > "$data/trace.txt"
awk '$2 == 0' "$data/trace.txt" > "$data/record0.txt"
awk '$2 == 99' "$data/trace.txt" > "$data/record99.txt"

# The demo's step against one inside the stability bound: the same 10 simulated seconds of
# record 0 (a tick is two steps), and the modes at the smaller step.
small_step=0.005
"$modes" --time-step "$small_step" > "$data/modes-small.txt"
"$build/papercrowd-trace" --ticks 476 --every 1 --record 0 > "$data/demo-step.txt"
"$build/papercrowd-trace" --ticks 1000 --every 1 --time-step "$small_step" --record 0 \
  > "$data/small-step.txt"
# The right hand's PD pose: its world angle less its parent's, from the equilibrium's geometry.
hand_target=$(awk '!/^#/ { w[$2] = atan2($7 - $5, $6 - $4) } END { printf "%.6f", w[3] - w[2] }' \
  "$data/bodies.txt")

# Labels beside the figure, one side for each half of the limbs, spread out so that bodies whose
# middles lie close (an upper arm and the upper leg inside it) keep their labels apart; a dotted
# line leads from each label to its body's middle: "LABEL_X LABEL_Y MID_X MID_Y K NAME SIDE".
awk '!/^#/ {
    mx = ($4 + $6) / 2; my = ($5 + $7) / 2
    if ($3 == "Torso") { printf "%g %g %g %g %s %s right\n", mx + 0.3, my, mx, my, $2, $3; next }
    side = $6 < 0 ? "left" : "right"
    n[side]++; x[side, n[side]] = mx; y[side, n[side]] = my; k[side, n[side]] = $2; name[side, n[side]] = $3
  }
  END {
    for (s in n) {
      # By height, highest first (insertion sort on a handful of bodies).
      for (i = 1; i <= n[s]; i++) order[i] = i
      for (i = 2; i <= n[s]; i++)
        for (j = i; j > 1 && y[s, order[j]] > y[s, order[j - 1]]; j--) { t = order[j]; order[j] = order[j - 1]; order[j - 1] = t }
      last = 1e9
      for (i = 1; i <= n[s]; i++) {
        b = order[i]; ly = y[s, b] < last - 0.27 ? y[s, b] : last - 0.27; last = ly
        printf "%g %g %g %g %s %s %s\n", s == "left" ? -1.7 : 1.7, ly, x[s, b], y[s, b], k[s, b], name[s, b], s
      }
    }
  }' "$data/bodies.txt" > "$data/labels.txt"

gnuplot <<GNUPLOT
set terminal pngcairo size 640,480 font ",10"
set datafile separator whitespace

set output "docs/figure-tree.png"
set title "The figure at its PD equilibrium: thirteen bodies hung from the base at (0, 0)"
set size ratio -1
set xrange [-3:3]
set yrange [-4.3:0.4]
set xlabel "x"
set ylabel "y (up)"
unset key
plot "$data/labels.txt" using 1:2:(\$3-\$1):(\$4-\$2) with vectors nohead dt 3 lc rgb "#909090", \
     "$data/bodies.txt" using 4:5:(\$6-\$4):(\$7-\$5) with vectors nohead lw 3 lc rgb "#3060a0", \
     "" using 4:5 with points pt 7 ps 1.2 lc rgb "#c03020", \
     "$data/labels.txt" using (strcol(7) eq "right" ? \$1 : 1/0):2:(sprintf("%d %s", int(\$5), strcol(6))) with labels left offset 0.3,0 font ",8", \
     "" using (strcol(7) eq "left" ? \$1 : 1/0):2:(sprintf("%d %s", int(\$5), strcol(6))) with labels right offset -0.3,0 font ",8", \
     "<echo 0 0" using 1:2 with points pt 5 ps 2 lc rgb "black"

set output "docs/stability-region.png"
set title "One tick's stability region |R(z)| <= 1 and every mode's z = h lambda (no drives, diagonal 0)"
set size noratio
set xrange [-5:0.5]
set yrange [-2.5:2.5]
set xlabel "Re z"
set ylabel "Im z"
set key top left
set contour base
set cntrparam levels discrete 1
unset surface
set view map
set table "$data/contour.txt"
splot "$data/region.txt" using 1:2:3 with lines
unset table
plot "$data/contour.txt" using 1:2 with lines lw 2 lc rgb "#3060a0" title "|R(z)| = 1", \
     "$data/modes.txt" using (strcol(1) eq "mode" && \$7 <= 1 ? \$5 : 1/0):6 with points pt 7 lc rgb "#208040" title "stable mode", \
     "" using (strcol(1) eq "mode" && \$7 > 1 ? \$5 : 1/0):6 with points pt 9 ps 1.5 lc rgb "#c03020" title "unstable mode", \
     "$data/modes-small.txt" using (strcol(1) eq "mode" ? \$5 : 1/0):6 with points pt 6 ps 1.2 lc rgb "#806000" title "every mode at h = $small_step"

set output "docs/step-comparison.png"
set title "Record 0's right hand over 10 simulated seconds, at the demo's step and a smaller one"
set xrange [0:10]
set yrange [*:*]
set autoscale y
set xlabel "time (s)"
set ylabel "RightHand angle (rad)"
set key bottom right
plot "$data/demo-step.txt" using (\$1 * 0.021):6 with lines lw 2 lc rgb "#c03020" title "h = 0.0105 (the demo)", \
     "$data/small-step.txt" using (\$1 * 2 * $small_step):6 with lines lw 2 lc rgb "#208040" title "h = $small_step", \
     $hand_target with lines dt 2 lc rgb "black" title "PD pose"

set output "docs/joint-angles.png"
set terminal pngcairo size 640,720 font ",10"
set multiplot layout 3,1 title "Joint angles over the first 300 ticks (papercrowd-trace, start-up drive modes)"
set xrange [0:300]
set yrange [*:*]
set autoscale y
set xlabel "tick"
set ylabel "angle (rad)"
set key outside right top
set title "record 0: diagonal 0, not driven"
plot "$data/record0.txt" using 1:3 with lines title "Torso", \
     "" using 1:4 with lines title "RightUpperArm", \
     "" using 1:6 with lines title "RightHand", \
     "" using 1:15 with lines title "LeftFoot"
set title "record 99: diagonal 18, limbs driven"
plot "$data/record99.txt" using 1:3 with lines title "Torso", \
     "" using 1:4 with lines title "RightUpperArm", \
     "" using 1:6 with lines title "RightHand", \
     "" using 1:15 with lines title "LeftFoot"
set title "record 0: the same joints' momenta"
set ylabel "momentum"
plot "$data/record0.txt" using 1:16 with lines title "Torso", \
     "" using 1:17 with lines title "RightUpperArm", \
     "" using 1:19 with lines title "RightHand", \
     "" using 1:28 with lines title "LeftFoot"
unset multiplot
set terminal pngcairo size 640,480 font ",10"

set output "docs/energy.png"
set title "One figure released from its PD pose with the PD and drive torques off"
set xrange [*:*]
set autoscale
set xlabel "tick (0.021 s)"
set ylabel "energy"
set key top left
plot "$data/energy.txt" using 1:4 with lines lw 2 title "T + V", \
     "" using 1:2 with lines title "T", \
     "" using 1:3 with lines title "V"
GNUPLOT

# The tables quoted in docs/physics.md, replaced between their markers.
{
  echo '```'
  echo "\$ $build/papercrowd-modes"
  cat "$data/modes.txt"
  echo '```'
} > "$data/default.md"
{
  echo "| limb mode | torso mode | diagonal | residual | most negative h·λ | \|R\| | joint | unstable modes |"
  echo "|---|---|---|---|---|---|---|---|"
  for limb in 0 1; do
    for torso in -1 0 1; do
      for diagonal in 0 9 10 18; do
        "$modes" --limb-mode "$limb" --torso-mode "$torso" --diagonal "$diagonal" |
          awk -v l="$limb" -v t="$torso" -v d="$diagonal" '
            NR == 1 { residual = $2 }
            NR == 2 { z = $5; if ($6 != 0) z = z " ± " ($6 < 0 ? -$6 : $6) "i"; r = $7; joint = $8 }
            / unstable$/ { n++ }
            END { printf "| %s | %s | %s | %s | %s | %s | %s | %d |\n", l, t, d, residual, z, r, joint, n }'
      done
    done
  done
  echo
  echo "Energy, \`$build/papercrowd-modes --energy 2000\` (tick, T, V, T + V), every 500 ticks:"
  echo
  echo '```'
  awk '!/^#/ && $1 % 500 == 0' "$data/energy.txt"
  echo '```'
} > "$data/table.md"
# The two steps side by side: the modes' largest |R| and the right hand after 10 s.
{
  echo "| h (s) | largest \|R\| | its mode's h·λ | joint | unstable modes | RightHand after 10 s | its PD pose |"
  echo "|---|---|---|---|---|---|---|"
  for step in 0.0105 "$small_step"; do
    if [ "$step" = 0.0105 ]; then modes_file=$data/modes.txt trace_file=$data/demo-step.txt
    else modes_file=$data/modes-small.txt trace_file=$data/small-step.txt; fi
    hand=$(tail -n 1 "$trace_file" | awk '{ printf "%.4f", $6 }')
    awk -v h="$step" -v hand="$hand" -v target="$hand_target" '
      $1 == "mode" { if ($7 > r) { r = $7; z = $5; j = $8 } if ($7 > 1) n++ }
      END { printf "| %s | %s | %s | %s | %d | %s | %.4f |\n", h, r, z, j, n, hand, target }' "$modes_file"
  done
} > "$data/steps.md"
replace_block() {  # marker name, file with the new block
  awk -v begin="<!-- begin $1 -->" -v end="<!-- end $1 -->" -v file="$2" '
    $0 == begin { print; while ((getline line < file) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }' docs/physics.md > "$data/physics.md"
  cp "$data/physics.md" docs/physics.md
}
replace_block "default modes" "$data/default.md"
replace_block "mode table" "$data/table.md"
replace_block "step table" "$data/steps.md"
# The model's numbers, read through the Python module from the model the program builds.
PYTHONPATH="$build/python" /usr/bin/python3 scripts/model_table.py > "$data/model.md"
replace_block "model table" "$data/model.md"
echo "plots: docs/figure-tree.png docs/stability-region.png docs/joint-angles.png docs/energy.png docs/step-comparison.png"
# The four schemes' order, energy error and stability, through the Python module (a few minutes).
/usr/bin/python3 scripts/scheme_study.py --build "$build"
