// The teaching panel's buttons: pause, one tick, reset, End, the speeds, recentre, full screen,
// and the push on the plotted figure.
$('pause').addEventListener('click', function () {
  if (running) Module._papercrowd_pause(views.panel().paused ? 0 : 1);
});
$('step').addEventListener('click', function () { if (running) Module._papercrowd_step(); });
$('reset').addEventListener('click', function () {
  if (!running) return;
  if (views.panel().ended) { message.textContent = ''; document.title = 'papercrowd'; }
  Module._papercrowd_reset();
  say('Back to the start: tick 0.');
});
// End, the button or F4, asks first; Escape or "Keep it running" closes the question.
var confirmEnd = function (open) {
  $('end-confirm').hidden = !open;
  $('end').setAttribute('aria-expanded', String(open));
  if (open) $('end-no').focus();
};
var endProgram = function () {
  confirmEnd(false);
  if (running) Module._papercrowd_key(4);
};
$('end').addEventListener('click', function () { confirmEnd($('end-confirm').hidden); });
$('end-no').addEventListener('click', function () { confirmEnd(false); $('end').focus(); });
$('end-yes').addEventListener('click', endProgram);
// A browser frame in data-slow runs the ticks of data-fast frames.
document.querySelectorAll('#speeds button').forEach(function (button) {
  button.addEventListener('click', function () {
    if (!running) return;
    Module._papercrowd_set_speed(Number(button.dataset.slow || 1), Number(button.dataset.fast || 1));
    document.querySelectorAll('#speeds button').forEach(function (other) { press(other, other === button); });
  });
});
$('recentre').addEventListener('click', function () {
  if (!running) return;
  Module._papercrowd_recentre_view();
  say('The view of the start, the run going on.');
});
$('full').addEventListener('click', function () {
  if (document.fullscreenElement) document.exitFullscreen();
  else $('stage').requestFullscreen().catch(function () {
    message.textContent = 'This browser would not show the crowd full screen.';
  });
});
document.addEventListener('fullscreenchange', function () { press($('full'), !!document.fullscreenElement); });
$('push').addEventListener('click', function () {
  if (running) Module._papercrowd_push();
});
