// A drag that starts on a figure's body pulls it with a spring, drawn as a line to the pointer,
// until let go. Any other drag on the picture (finger, pen or mouse) looks around, in the
// program's 400 pixels across the picture, whatever size it is shown at; a finger or a pen by
// less (touchTurn), since a swipe on a small screen is a short flick. A tap or click that hardly
// moves picks the figure under it for the plot. Two fingers pinch: the eye flies along the view,
// spreading them by the picture's width flies pinchUnits forward, and the program keeps the eye
// where the crowd is seen.
var touchTurn = 0.4, pinchUnits = 50;
var drag = null, pinch = null, fingers = new Map();
var spread = function () {
  var p = Array.from(fingers.values());
  return Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y);
};
canvas.addEventListener('pointerdown', function (event) {
  if (!running || (event.pointerType === 'mouse' &&
                   (event.button !== 0 || views.panel().mouseLook))) return;
  canvas.setPointerCapture(event.pointerId);
  fingers.set(event.pointerId, {x: event.clientX, y: event.clientY});
  if (fingers.size === 2) {
    letGo();
    pinch = {spread: spread()};
    return;
  }
  if (fingers.size > 2) return;
  var at = onPicture(event);
  drag = {id: event.pointerId, x: event.clientX, y: event.clientY, startX: event.clientX,
          startY: event.clientY, moved: 0, pull: Module._papercrowd_grab(at[0], at[1]) >= 0};
  if (drag.pull) drawSpring();
  else Module._papercrowd_drag_start();
});
canvas.addEventListener('pointermove', function (event) {
  if (!fingers.has(event.pointerId)) return;
  fingers.set(event.pointerId, {x: event.clientX, y: event.clientY});
  if (pinch) {
    var now = spread();
    Module._papercrowd_fly_by((now - pinch.spread) / canvas.clientWidth * pinchUnits);
    pinch.spread = now;
    return;
  }
  if (!drag || event.pointerId !== drag.id) return;
  if (drag.pull) {
    var at = onPicture(event);
    Module._papercrowd_pull_to(at[0], at[1]);
    drag.x = event.clientX;
    drag.y = event.clientY;
    drag.moved = 8;
    showSpring();
    return;
  }
  var scale = 400 / canvas.clientWidth * (event.pointerType === 'mouse' ? 1 : touchTurn);
  Module._papercrowd_drag_by((event.clientX - drag.x) * scale, (event.clientY - drag.y) * scale);
  drag.x = event.clientX;
  drag.y = event.clientY;
  drag.moved = Math.max(drag.moved, Math.hypot(drag.x - drag.startX, drag.y - drag.startY));
});
// The finger left after a pinch turns nothing: the view would jump to it.
var lift = function (event) {
  fingers.delete(event.pointerId);
  if (fingers.size < 2) pinch = null;
  if (drag && event.pointerId === drag.id) letGo();
};
function letGo() {
  if (drag && drag.pull) Module._papercrowd_let_go();
  drag = null;
  showSpring();
}
// The spring, from the grabbed point to the pointer, over the picture while the drag holds.
function drawSpring() {
  if (showSpring()) requestAnimationFrame(drawSpring);
}
function showSpring() {
  var v = views.push(), line = $('spring'), held = drag && drag.pull;
  line.parentNode.style.display = held && v.held ? 'block' : 'none';
  if (!held) return false;
  var r = canvas.getBoundingClientRect();
  var x = r.left + canvas.clientLeft, y = r.top + canvas.clientTop;
  line.setAttribute('x1', x + v.fromX * canvas.clientWidth);
  line.setAttribute('y1', y + v.fromY * canvas.clientHeight);
  line.setAttribute('x2', drag.x);
  line.setAttribute('y2', drag.y);
  return true;
}
canvas.addEventListener('pointerup', function (event) {
  if (drag && event.pointerId === drag.id && drag.moved < 8) pick(event);
  lift(event);
});
canvas.addEventListener('pointercancel', lift);

// The pointer's place in the picture, 0 to 1 from its top left.
function onPicture(event) {
  var r = canvas.getBoundingClientRect();
  return [(event.clientX - r.left - canvas.clientLeft) / canvas.clientWidth,
          (event.clientY - r.top - canvas.clientTop) / canvas.clientHeight];
}
function pick(event) {
  var at = onPicture(event), record = Module._papercrowd_pick(at[0], at[1]);
  if (record < 0) return;
  rowBox.value = String(Math.floor(record / 10));
  columnBox.value = String(record % 10);
  $('mark').checked = true;
  choose();
}
