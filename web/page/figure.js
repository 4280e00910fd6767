// The plotted figure: row and column of the 10 x 10 grid (record = 10 row + column).
var rowBox = $('row'), columnBox = $('column');
for (var i = 0; i < 10; ++i) {
  rowBox.add(new Option(String(i), String(i)));
  columnBox.add(new Option(String(i), String(i)));
}
function chosenRecord() { return 10 * Number(rowBox.value) + Number(columnBox.value); }
// Row 9 has only columns 0 to 5 on the ball (records 96 to 99 are not drawn).
function choose() {
  for (var c = 0; c < 10; ++c) columnBox.options[c].disabled = rowBox.value === '9' && c > 5;
  if (rowBox.value === '9' && Number(columnBox.value) > 5) columnBox.value = '5';
  if (!running) return;
  Module._papercrowd_set_energy_record(chosenRecord());
  Module._papercrowd_mark_figure($('mark').checked ? chosenRecord() : -1);
  say('Plotting the figure in row ' + rowBox.value + ', column ' + columnBox.value + '.');
}
[rowBox, columnBox, $('mark')].forEach(function (box) { box.addEventListener('change', choose); });

function describeFigure() {
  var row = Number(rowBox.value), column = Number(columnBox.value), diagonal = row + column;
  var driven = shown.limbMode === 1 ? diagonal <= 9 : diagonal >= 10;
  setText(panel.figure, 'Row ' + row + ', column ' + column + ' (row + column ' + diagonal +
      '): limbs ' + (driven ? 'driven' : 'not driven') + ', torso ' +
      (shown.torsoMode ? 'driven' : 'not driven') + '.');
}
