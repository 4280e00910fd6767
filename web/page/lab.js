// The lab: the scheme and a slider with a number field for each of the program's settings, built
// from the program's table of them (LabControls: the run settings' names, units, ranges, demo
// values and docs, the schemes' names and docs, and the page's words). The program holds the
// values and brings them into range (a slider's step may not reach the demo's 9.80665 m/s²): a
// slider shows the nearest it can, its field the program's own value, which can be typed exactly.
// Controls and values go by the name of the LabSettings field they set.
var schemeBox = $('lab-scheme');
var decimals = function (digits) {
  return function (v) { return String(Number(v.toFixed(digits))); };
};
var labControls = [], labShown = {}, shownLink = '', labKeys = {};

// The controls, from the program's table, before the scheme's list.
function setUpLab() {
  var table = labKeys = views.labControls(), schemes = table.schemes;
  schemes.forEach(function (scheme) {
    schemeBox.add(new Option(scheme.name + ': ' + scheme.doc, scheme.name));
  });
  labControls = [{name: table.schemeKey, oldName: table.schemeKey, field: 'scheme', box: schemeBox,
                  changeBit: table.schemeChangeBit, words: function (v) { return schemes[v].name; }}];
  table.controls.forEach(function (row) {
    var id = 'lab-' + row.name, before = schemeBox.previousElementSibling;
    var add = function (tag, attributes) {
      var element = document.createElement(tag);
      for (var key in attributes) element.setAttribute(key, attributes[key]);
      $('lab').insertBefore(element, before);
      return element;
    };
    add('label', {id: id + '-name', for: id, title: row.doc}).textContent = row.label;
    var control = {
      name: row.name, oldName: row.oldName, field: row.field, unit: row.unit.replace('^2', '\u00b2'),
      prefix: row.prefix, text: decimals(row.digits),
      changeBit: row.changeBit,
      box: add('input', {type: 'range', id: id, step: row.sliderStep, min: row.low, max: row.high,
                         'aria-labelledby': id + '-name'}),
      number: add('input', {type: 'number', id: id + '-number', step: 'any', min: row.low,
                            max: row.high, 'aria-labelledby': id + '-name'}),
      words: function (v) { return row.words.replace('%', decimals(row.wordDigits)(v)); }
    };
    labControls.push(control);
    // Shown while sliding; applied when let go (or at each key press), one mark a change. A
    // number typed applies when the field is left or Enter pressed; what the program made of it
    // (brought into range, or left as it was for no number) is shown at once.
    control.box.addEventListener('input', function () { showValue(control, Number(control.box.value)); });
    [control.box, control.number].forEach(function (box) {
      box.addEventListener('change', function () {
        if (!running) return;
        var values = {};
        values[control.field] = box.value.trim() === '' ? NaN : Number(box.value);
        views.setLab(values);
        labShown[control.field] = views.lab()[control.field];
        control.box.value = labShown[control.field];
        showValue(control, labShown[control.field]);
      });
    });
  });
}
schemeBox.addEventListener('change', function () {
  if (running) views.setLab({scheme: schemeBox.selectedIndex});
});

// A value in the slider's words for a screen reader, and in its number field.
function showValue(control, value) {
  control.number.value = control.text(value);
  control.box.setAttribute('aria-valuetext',
      control.prefix + control.text(value) + (control.unit ? ' ' + control.unit : ''));
}

// The program's settings in the controls, where they changed; how many figures blew up; the
// share link.
function showLab(state) {
  var lab = views.lab();
  labControls.forEach(function (control) {
    var value = lab[control.field];
    if (value === labShown[control.field]) return;
    labShown[control.field] = value;
    if (control.box === schemeBox) { schemeBox.selectedIndex = value; return; }
    control.box.value = value;
    showValue(control, value);
  });
  var blown = state.figuresBlownUp, note = $('blown-up');
  if (String(blown) !== note.dataset.count) {
    note.dataset.count = blown;
    note.hidden = blown === 0;
    note.textContent = blown + ' of the 100 figures blew up and vanished: their state grew ' +
        'without bound, the step too large for these gains and this scheme. Demo values brings ' +
        'them back; Reset starts the crowd again.';
    if (blown) say(note.textContent);
  }
  var link = shareLink(state);
  if (link !== shownLink) $('share').setAttribute('href', shownLink = link);  // a write lays the page out
}

$('demo-values').addEventListener('click', function () {
  if (!running) return;
  Module._papercrowd_demo_values();
  say('The demo\'s values again, from the next tick.');
});
