// The energy plot: kinetic (blue, dashed), potential (green, dotted) and total (black,
// solid and thick) energy over the chosen length of simulated time, and the work pushes put into
// the figure (magenta, dotted, as the drag's line), where the energy came from. Each pixel
// column shows the lowest to highest value of its ticks and a line through their middle. The y axis holds
// its range until a value leaves it, so that before and after a switch can be compared.
var series = [['kinetic', '#1f5fbf', [7, 4], 1.5], ['potential', '#1b6f1b', [2, 3], 2],
              ['total', '#000', [], 2.5], ['push work', '#d0008a', [1, 3], 2]];
var limbShort = ['limbs lower-right', 'limbs upper-left'];
var torsoShort = {'-1': 'torso one way', '0': 'torso off', '1': 'torso other way'};

// 1, 2 or 5 times a power of ten, at least x.
function roundStep(x) {
  var power = Math.pow(10, Math.floor(Math.log10(x)));
  return [1, 2, 5, 10].map(function (m) { return m * power; }).find(function (s) { return s >= x; });
}

// The plot's size on the page and its text size, read when they may have changed (fit), so that
// drawing it does not make the browser lay the page out in the middle of a frame.
var plotBox = measurePlot();
function measurePlot() {
  return {width: plot.clientWidth, height: plot.clientHeight,
          em: parseFloat(getComputedStyle(plot).fontSize)};
}

// An energy as the axis writes it: up to two decimals, and from 100000 J on as 1.2e6 J, so that
// a label keeps all its digits in the margin.
function joules(v) {
  if (Math.abs(v) >= 1e5) return v.toExponential(1).replace('e+', 'e') + ' J';
  return String(Math.round(v * 100) / 100) + ' J';
}

// The window asked of the program: the chosen length, or while the run is shorter the run so far
// (at least growFrom ticks), so that the first seconds of a lesson fill the width.
var growFrom = 50;
function windowWanted(count, secondsPerTick) {
  var chosen = Math.round(Number(panel.window.value) / secondsPerTick);
  return Math.min(chosen, Math.max(count, growFrom));
}

// What the history cannot hold of the chosen window at this step, said beside its choice.
function showWindowNote(secondsPerTick, historyLength) {
  var held = historyLength * secondsPerTick;
  setText($('window-note'), Number(panel.window.value) > held + 0.5
      ? 'at this step the plot holds the last ' + Math.floor(held) + ' s' : '');
}

function drawPlot() {
  var g = plot.getContext('2d'), W = plotBox.width, H = plotBox.height, em = plotBox.em;
  g.setTransform(plot.width / W, 0, 0, plot.height / H, 0, 0);
  g.fillStyle = '#fff';
  g.fillRect(0, 0, W, H);
  g.font = (0.75 * em) + 'px sans-serif';
  var state = views.panel(), secondsPerTick = state.secondsPerTick, count = state.energyCount;
  // The y axis's labels first: the left margin is as wide as the widest.
  var right = W - 0.5 * em, top = 1.7 * em, bottom = H - 2.3 * em;
  var columns = Math.max(1, Math.min(2048, Math.floor(right - 5 * em)));
  var laid = views.plot(windowWanted(count, secondsPerTick), columns);
  showWindowNote(secondsPerTick, state.historyLength);
  var windowTicks = laid.windowTicks;  // at most the ticks the history holds
  plotted.record = state.energyRecord;
  plotted.windowTicks = windowTicks;
  plotted.columns = laid.columns;
  plotted.firstTick = laid.firstTick;
  var low = plotted.low = laid.rangeLow, high = plotted.high = laid.rangeHigh;
  plotted.switchLabels = [];
  if (count === 0) {
    plotted.tick = -1;
    setText(panel.values, 'No ticks yet.');
    setText(panel.summary, '');
    return;
  }
  if (!(low < high)) { low = -1; high = 1; }  // nothing finite to fit yet
  var step = roundStep((high - low) / 5), labels = [];
  for (var v = Math.ceil(low / step) * step; v <= high; v += step) labels.push([v, joules(v)]);
  var left = 0.8 * em + Math.max.apply(null, labels.map(function (l) { return g.measureText(l[1]).width; }));
  var first = plotted.firstTick;
  var y = function (value) {  // far off values (a blow-up before the axis fitted again) held near
    return Math.max(top - H, Math.min(bottom + H, bottom - (value - low) / (high - low) * (bottom - top)));
  };
  var x = function (tick) { return left + (tick - first) / windowTicks * (right - left); };
  // Axes: energy on the left, simulated time below.
  g.textBaseline = 'middle';
  g.textAlign = 'right';
  g.lineWidth = 1;
  labels.forEach(function (label) {
    g.strokeStyle = Math.abs(label[0]) < step / 2 ? '#999' : '#ddd';
    g.beginPath(); g.moveTo(left, y(label[0])); g.lineTo(right, y(label[0])); g.stroke();
    g.fillStyle = '#333';
    g.fillText(label[1], left - 4, y(label[0]));
  });
  g.textAlign = 'center';
  g.textBaseline = 'top';
  var span = windowTicks * secondsPerTick, start = first * secondsPerTick;
  var tStep = roundStep(span / 5);
  for (var t = Math.ceil(start / tStep) * tStep; t <= start + span; t += tStep) {
    var tx = x(t / secondsPerTick), text = (Math.round(t * 10) / 10) + ' s';
    var half = g.measureText(text).width / 2;
    g.strokeStyle = '#ddd';
    g.beginPath(); g.moveTo(tx, top); g.lineTo(tx, bottom); g.stroke();
    g.fillText(text, Math.max(half + 1, Math.min(W - half - 1, tx)), bottom + 3);
  }
  g.fillText('simulated time', (left + right) / 2, bottom + 1.1 * em);
  // The changes of the drives and of the lab, marked on the time axis, their words staggered in
  // up to three rows; a change whose words fit no row joins the last words placed, which then
  // count the changes ("3 switches").
  plotted.switches = [];
  g.textBaseline = 'bottom';
  g.textAlign = 'left';
  var rowEnds = [-Infinity, -Infinity, -Infinity], lastLabel = null, gap = 0.5 * em;
  for (var age = state.markCount - 1; age >= 0; --age) {
    var mark = views.mark(age), at = mark.tick;
    if (at < first) continue;
    var words = markWords(mark);
    plotted.switches.push({tick: at, words: words, drives: mark.drivesChanged === 1, lab: mark.labChanged === 1});
    g.strokeStyle = '#666';
    g.setLineDash([3, 3]);
    g.beginPath(); g.moveTo(x(at), top); g.lineTo(x(at), bottom); g.stroke();
    g.setLineDash([]);
    var text = '\u25B2 ' + words, width = g.measureText(text).width;
    var from = Math.max(left, Math.min(x(at) - 0.3 * em, right - width));
    var row = rowEnds.findIndex(function (end) { return from >= end + gap; });
    if (row < 0 && lastLabel) {
      lastLabel.count += 1;
      lastLabel.text = '\u25B2 ' + lastLabel.count + ' switches';
      lastLabel.width = g.measureText(lastLabel.text).width;
      rowEnds[lastLabel.row] = lastLabel.x + lastLabel.width;
      continue;
    }
    lastLabel = {x: from, row: Math.max(row, 0), text: text, width: width, count: 1};
    rowEnds[lastLabel.row] = from + width;
    plotted.switchLabels.push(lastLabel);
  }
  var rowHeight = 1.1 * em;
  g.fillStyle = '#333';
  plotted.switchLabels.forEach(function (label) {
    label.y = bottom - 2 - label.row * rowHeight;
    label.height = rowHeight;
    g.fillText(label.text, label.x, label.y);
  });
  // The energies, inside the plot's frame: the band of each column's values, and a line
  // through its middle, read from the program's memory.
  g.save();
  g.beginPath();
  g.rect(left, top, right - left, bottom - top);
  g.clip();
  series.forEach(function (style, s) {
    var band = new Path2D(), line = new Path2D(), back = [], begun = false;
    var values = Module.HEAPF64, lows = laid.lowest[s] / 8, highs = laid.highest[s] / 8;
    var columnWidth = (right - left) / columns;
    for (var c = 0; c < columns; ++c) {
      var lo = values[lows + c], hi = values[highs + c];
      if (isNaN(lo)) continue;
      var cx = left + (c + 0.5) * columnWidth;
      if (begun) { band.lineTo(cx, y(hi)); line.lineTo(cx, y((lo + hi) / 2)); }
      else { band.moveTo(cx, y(hi)); line.moveTo(cx, y((lo + hi) / 2)); begun = true; }
      back.push([cx, y(lo)]);
    }
    back.reverse().forEach(function (p) { band.lineTo(p[0], p[1]); });
    g.globalAlpha = 0.2;
    g.fillStyle = style[1];
    g.fill(band);
    g.globalAlpha = 1;
    g.strokeStyle = style[1];
    g.setLineDash(style[2]);
    g.lineWidth = style[3];
    g.stroke(line);
  });
  g.restore();
  // The legend, above the data, each line as drawn.
  g.setLineDash([]);
  g.textBaseline = 'middle';
  var legendX = left, legendY = 0.85 * em;
  series.forEach(function (style) {
    g.strokeStyle = style[1];
    g.setLineDash(style[2]);
    g.lineWidth = style[3];
    g.beginPath(); g.moveTo(legendX, legendY); g.lineTo(legendX + 1.4 * em, legendY); g.stroke();
    g.fillStyle = style[1];
    g.fillText(style[0], legendX + 1.7 * em, legendY);
    legendX += 2.4 * em + g.measureText(style[0]).width;
  });
  g.setLineDash([]);
  plotted.frame = {left: left, right: right, top: top, bottom: bottom, legendBottom: legendY + 0.5 * em};
  // The latest values, and the trend over the window in words.
  var newest = views.sample(0);
  plotted.tick = newest.tick;
  plotted.kinetic = newest.kinetic;
  plotted.potential = newest.potential;
  plotted.total = plotted.kinetic + plotted.potential;
  if (!isFinite(plotted.total)) {
    setText(panel.values, 'at tick ' + plotted.tick + ': the figure\'s state is no longer finite');
    setText(panel.summary, '');
    return;
  }
  showValues('at tick ' + plotted.tick + ': ', 'kinetic ' + plotted.kinetic.toFixed(2),
             'potential ' + plotted.potential.toFixed(2),
             ', total ' + plotted.total.toFixed(2) + ' J');
  var oldest = Math.min(count, windowTicks) - 1;
  var old = views.sample(oldest), then = old.kinetic + old.potential;
  var change = plotted.total - then;
  var seconds = newest.time - old.time;  // steps may differ
  setText(panel.summary, 'Over the ' + Math.round(seconds) +
      ' s of simulated time shown, the total energy ' +
      (Math.abs(change) < 0.5 ? 'stayed near ' + then.toFixed(1) + ' J'
                              : (change > 0 ? 'rose' : 'fell') + ' from ' + then.toFixed(1) +
                                ' J to ' + plotted.total.toFixed(1) + ' J') +
      times('; the drives switched', plotted.switches.filter(function (s) { return s.drives; }).length) +
      times('; the lab\'s settings changed', plotted.switches.filter(function (s) { return s.lab; }).length) +
      '.' + switchChanges(count, secondsPerTick));
}

// Each switch in the window (the last five), in words: what changed at what simulated time, and
// how the total energy went over the next 10 s (or the ticks since, if fewer).
function switchChanges(count, secondsPerTick) {
  var newest = plotted.tick, sampled = function (age) {
    var s = views.sample(age);
    return {time: s.time, total: s.kinetic + s.potential};
  };
  return plotted.switches.slice(-5).map(function (s) {
    var before = newest - (s.tick - 1);  // the age of the last tick before the switch
    if (before >= count) return '';
    var from = sampled(before), at = from.time;
    var after = Math.max(0, before - Math.round(10 / secondsPerTick)), to = sampled(after);
    var change = to.total - from.total, over = to.time - at;
    if (!isFinite(change)) return '';
    return ' ' + s.words.charAt(0).toUpperCase() + s.words.slice(1) + ' at ' + at.toFixed(1) +
        ' s: total ' + (change < 0 ? '\u2212' : '+') + Math.abs(change).toFixed(1) +
        ' J over the next ' + (Math.round(over * 10) / 10) + ' s.';
  }).join('');
}

function times(words, n) { return n === 0 ? '' : words + (n === 1 ? ' once' : ' ' + n + ' times'); }

// A mark's words: the drives as they are from then on, where they switched, and the lab's
// settings that changed (each control's own bit of the mark's changed).
function markWords(mark) {
  var parts = [];
  if (mark.drivesChanged) parts.push(limbShort[mark.limbMode] + ', ' + torsoShort[mark.torsoMode]);
  labControls.forEach(function (control) {
    if (mark.changed & control.changeBit) parts.push(control.words(mark[control.field]));
  });
  return parts.join(', ');
}
$('window').addEventListener('change', function () { if (running) drawPlot(); });

// The latest values, 'at tick T: <kinetic K>, <potential P>, total E J', the coloured parts in
// spans made once; then only their text changes (parsing the HTML at every redraw cost as much
// as drawing the plot).
function showValues(tick, kinetic, potential, total) {
  var nodes = panel.values.childNodes;
  if (nodes.length !== 5) {
    panel.values.innerHTML = '<span class="kinetic"></span>, <span class="potential"></span>';
    panel.values.insertBefore(document.createTextNode(''), panel.values.firstChild);
    panel.values.append('');
  }
  setText(nodes[0], tick);
  setText(nodes[1], kinetic);
  setText(nodes[3], potential);
  setText(nodes[4], total);
}
