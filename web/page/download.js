// Download: the plotted figure's history as CSV, oldest tick first: tick, time (s), the 13
// angles (rad), the 13 momenta, kinetic T and potential V (J). Numbers as JavaScript writes
// them, which read back as the same doubles.
$('csv').addEventListener('click', function () {
  if (!running) return;
  var names = Module.jointNames, count = views.panel().energyCount;
  var header = ['tick', 'time'].concat(names.map(function (n) { return 'q_' + n; }),
                                       names.map(function (n) { return 'p_' + n; }), ['T', 'V']);
  var lines = [header.join(',')];
  for (var age = count - 1; age >= 0; --age) {
    var s = views.sample(age);
    lines.push([s.tick, s.time, s.angles.join(','), s.momenta.join(','), s.kinetic, s.potential].join(','));
  }
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([lines.join('\n') + '\n'], {type: 'text/csv'}));
  link.download = 'papercrowd-row' + rowBox.value + '-column' + columnBox.value + '.csv';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  say('Downloading ' + count + ' ticks of the figure in row ' + rowBox.value + ', column ' +
      columnBox.value + '.');
});
