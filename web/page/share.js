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

// Share: the lab's settings, the drives, the plotted figure and whether the page is
// paused, in the link's query; the page opened with one sets them up before its first tick.
function shareLink(state) {
  var query = new URLSearchParams();
  labControls.forEach(function (control) {
    var value = labShown[control.field];
    query.set(control.name, control.box === schemeBox ? schemeBox.options[value].value : value);
  });
  query.set('limbs', state.limbMode);
  query.set('torso', state.torsoMode);
  query.set('row', rowBox.value);
  query.set('column', columnBox.value);
  query.set('paused', state.paused);
  return location.pathname + '?' + query;
}

function openSharedLink() {
  var query = new URLSearchParams(location.search), values = {};
  labControls.forEach(function (control) {
    if (!query.has(control.name)) return;
    var text = query.get(control.name);
    values[control.field] = control.box === schemeBox ? schemeNumber(text)
                                                      : (text.trim() === '' ? NaN : Number(text));
  });
  views.setLab(values);
  if (query.get('limbs') === '1') Module._papercrowd_key(8);
  var torso = Number(query.get('torso'));
  if (torso === 1 || torso === -1) Module._papercrowd_set_torso_mode(torso);
  var row = query.get('row'), column = query.get('column');
  if (/^[0-9]$/.test(row)) rowBox.value = row;
  if (/^[0-9]$/.test(column)) columnBox.value = column;
  if (query.get('paused') === '1') Module._papercrowd_pause(1);
}

function schemeNumber(name) {
  for (var i = 0; i < schemeBox.options.length; ++i) if (schemeBox.options[i].value === name) return i;
  return NaN;
}
