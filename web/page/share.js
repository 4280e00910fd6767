// Copy link: the share link to the clipboard, said in the live region; the run goes on. A
// page served over plain http from another machine (a lecturer's laptop on the class's network)
// has no clipboard API: there the link is copied as selected text. The link itself stays beside
// the button, for a browser that lets the page do neither.
$('copy-link').addEventListener('click', function () {
  if (!running) return;
  var link = new URL(shareLink(shown), location.href).href;
  var copied = function () {
    say('Link copied: it opens this crowd\'s settings, drives and plotted figure.');
  };
  var asText = function () {
    var field = document.createElement('textarea');
    field.value = link;
    field.setAttribute('readonly', '');
    field.className = 'hidden-text';
    document.body.appendChild(field);
    field.select();
    var done = document.execCommand('copy');
    field.remove();
    $('copy-link').focus();
    if (done) copied();
    else say('This browser would not let the page copy the link; right-click "Share link" to copy it.');
  };
  if (!navigator.clipboard || !navigator.clipboard.writeText) return asText();
  navigator.clipboard.writeText(link).then(copied, asText);
});

// Share: the lab's settings, the drives, the plotted figure and whether the page is paused, in
// the link's query under the run settings' names (the figure as its record, 10 * row + column);
// the page opened with one sets them up before its first tick. A link shared under the keys the
// page used before (step, gains, drive, limbs, torso, row, column) opens the same.
function shareLink(state) {
  var query = new URLSearchParams();
  labControls.forEach(function (control) {
    var value = labShown[control.field];
    query.set(control.name, control.box === schemeBox ? schemeBox.options[value].value : value);
  });
  query.set(labKeys.limbKey, state.limbMode);
  query.set(labKeys.torsoKey, state.torsoMode);
  query.set(labKeys.recordKey, 10 * rowBox.value + Number(columnBox.value));
  query.set('paused', state.paused);
  return location.pathname + '?' + query;
}

function openSharedLink() {
  var query = new URLSearchParams(location.search), values = {};
  var get = function (key, oldKey) { return query.has(key) ? query.get(key) : query.get(oldKey); };
  labControls.forEach(function (control) {
    var text = get(control.name, control.oldName);
    if (text === null) return;
    values[control.field] = control.box === schemeBox ? schemeNumber(text)
                                                      : (text.trim() === '' ? NaN : Number(text));
  });
  views.setLab(values);
  if (get(labKeys.limbKey, 'limbs') === '1') Module._papercrowd_key(8);
  var torso = Number(get(labKeys.torsoKey, 'torso'));
  if (torso === 1 || torso === -1) Module._papercrowd_set_torso_mode(torso);
  var record = query.get(labKeys.recordKey), row = query.get('row'), column = query.get('column');
  if (record !== null) {
    row = /^[0-9]{1,2}$/.test(record) ? String(Math.floor(record / 10)) : null;
    column = row === null ? null : String(record % 10);
  }
  if (/^[0-9]$/.test(row)) rowBox.value = row;
  if (/^[0-9]$/.test(column)) columnBox.value = column;
  if (query.get('paused') === '1') Module._papercrowd_pause(1);
}

function schemeNumber(name) {
  for (var i = 0; i < schemeBox.options.length; ++i) if (schemeBox.options[i].value === name) return i;
  return NaN;
}
