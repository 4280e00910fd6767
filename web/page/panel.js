// What the panel shows, read from the program (its PanelView) after every frame, key and panel
// action.
var limbWords = ['driven on the lower-right half of the grid (row + column 10 to 18)',
                 'driven on the upper-left half of the grid (row + column 0 to 9)'];
var torsoWords = {'-1': 'driven one way on every figure', '0': 'not driven',
                  '1': 'driven the other way on every figure'};
var plotted = {record: 0, tick: -1, kinetic: NaN, potential: NaN, total: NaN};
window.energyPlot = plotted;  // the latest values drawn, for the browser tests
var shown = {};
var panel = {pause: $('pause'), step: $('step'), tick: $('tick'), limbMode: $('limb-mode'),
             torsoMode: $('torso-mode'), torsoOff: $('torso-off'), figure: $('figure'),
             window: $('window'), values: $('energy-values'), summary: $('plot-summary'), keys: {}};
document.querySelectorAll('button[data-key]').forEach(function (button) {
  panel.keys[button.dataset.key] = button;
});

// After a frame the panel is read again at most every 100 ms: drawing the plot and the text
// every frame would cost the picture a third of its frame rate. The program is told how long
// each call took (the page's cost per frame, for scripts/measure-web.sh).
var shownAt = -1e9, trailing = 0;
function showState(frameDrawn) {
  if (!running) return;
  var start = performance.now(), redrawn = updatePanel(frameDrawn, start);
  Module._papercrowd_panel_ran(performance.now() - start, redrawn ? 1 : 0);
}
function showLater() {
  trailing = 0;
  showState();
}
// True when the panel was shown now. Text and attributes are written only when they change:
// each write makes the browser lay the page out again.
function updatePanel(frameDrawn, now) {
  if (frameDrawn && now - shownAt < 100) {
    // The last frame of a burst is shown all the same, a little later (one timer a burst).
    if (!trailing) trailing = setTimeout(showLater, 100 - (now - shownAt));
    return false;
  }
  clearTimeout(trailing);
  trailing = 0;
  shownAt = now;
  var state = views.panel();
  // The plot first: its canvas text style, set after a change to the page's text, would make the
  // browser work out the page's style again in the middle of the frame.
  drawPlot();
  setText(panel.pause, state.paused ? 'Resume' : 'Pause');
  if (panel.step.disabled !== !state.paused) panel.step.disabled = !state.paused;
  setText(panel.tick, 'tick ' + state.tick);
  setText(panel.limbMode, limbWords[state.limbMode]);
  setText(panel.torsoMode, torsoWords[state.torsoMode]);
  var pressed = {8: state.limbMode === 1, 9: state.limbMode === 0, 10: state.torsoMode === -1,
                 11: state.torsoMode === 1, 108: state.mouseLook === 1};
  for (var key in pressed) press(panel.keys[key], pressed[key]);
  press(panel.torsoOff, state.torsoMode === 0);
  // Changes, said aloud.
  var news = [];
  if (state.limbMode !== shown.limbMode) news.push('Limbs ' + limbWords[state.limbMode] + '.');
  if (state.torsoMode !== shown.torsoMode) news.push('Torso ' + torsoWords[state.torsoMode] + '.');
  if (state.mouseLook !== shown.mouseLook && shown.mouseLook !== undefined)
    news.push(state.mouseLook ? 'Mouse look on: the mouse turns the view; Esc ends it.' : 'Mouse look off.');
  if (state.paused !== shown.paused) news.push(state.paused ? 'Paused at tick ' + state.tick + '.' : 'Running.');
  else if (state.paused && state.tick !== shown.tick) news.push('Tick ' + state.tick + '.');
  if (shown.limbMode !== undefined && news.length) say(news.join(' '));
  shown = state;
  describeFigure();
  showLab(state);
  return true;
}

function press(button, on) {
  if (button.getAttribute('aria-pressed') !== String(on)) button.setAttribute('aria-pressed', String(on));
}
function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}
