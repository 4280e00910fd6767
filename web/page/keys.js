// The buttons under the picture act on a completed tap or click: a swipe that starts on
// one scrolls and presses nothing. Held, the fly buttons repeat as a held key does.
document.querySelectorAll('button[data-key]').forEach(function (button) {
  var key = Number(button.dataset.key), delay = 0, repeat = 0, repeated = false;
  var send = function () { if (running) Module._papercrowd_key(key); };
  var stop = function () { clearTimeout(delay); clearInterval(repeat); delay = repeat = 0; };
  if (button.hasAttribute('data-repeat')) {
    button.addEventListener('pointerdown', function () {
      stop();
      repeated = false;
      delay = setTimeout(function () { repeated = true; send(); repeat = setInterval(send, 33); }, 500);
    });
    button.addEventListener('pointerup', stop);
    button.addEventListener('pointerleave', stop);
    button.addEventListener('pointercancel', function () { stop(); repeated = false; });
  }
  // A press is a tap when it is let go on the button; the browser cancels the pointer of a press
  // that turns into a scroll. A long or slow press is still a tap: its click may never come,
  // since the browser takes a held finger for a context-menu gesture, so the key goes on the lift.
  var pressed = null;
  button.addEventListener('pointerdown', function (event) {
    if (event.button === 0) pressed = event.pointerId;
  });
  button.addEventListener('pointercancel', function () { pressed = null; });
  button.addEventListener('pointerup', function (event) {
    var tap = pressed === event.pointerId && !repeated &&
              button.contains(document.elementFromPoint(event.clientX, event.clientY));
    pressed = null;
    repeated = false;
    if (tap) send();
  });
  // Enter or Space on a focused button, or a screen reader's press: a click without a pointer.
  button.addEventListener('click', function (event) { if (event.detail === 0) send(); });
  button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
});
$('torso-off').addEventListener('click', function () { if (running) Module._papercrowd_set_torso_mode(0); });
