// The page's shell: the Module object the program calls (its messages, its end, its icon, its
// state changed), the start once the program runs, and the page's live region.
var $ = function (id) { return document.getElementById(id); };
var message = $('message'), progress = $('progress'), canvas = $('canvas'), plot = $('plot');
var running = false;
var Module = {
  canvas: canvas,
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
  showMessage: function (text) { message.textContent = text; },
  programEnded: function () {
    message.textContent = 'The program has ended (F4). Reset starts it again.';
    document.title = 'papercrowd (ended)';
    say(message.textContent);
  },
  setIcon: setIcon,
  stateChanged: showState,
  // After main: the program's window is the canvas; size it to the screen.
  postRun: [function () {
    running = true;
    progress.textContent = '';
    readLayouts();
    installable();
    Module._papercrowd_joint_names();
    setUpLab();
    openSharedLink();
    choose();
    fit();
    showState();
  }]
};

// The icon our sprite generator drew, as the page's icon.
function setIcon(rgba, size) {
  var icon = document.createElement('canvas');
  icon.width = icon.height = size;
  icon.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), size, size), 0, 0);
  $('icon').href = icon.toDataURL('image/png');
}

// A sentence for screen readers (the live region).
function say(text) { $('announce').textContent = text; }
