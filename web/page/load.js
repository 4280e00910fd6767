// Loading: the program's script, its module inside (base64), fetched here over the
// network with its bytes counted, then started. Opened from a folder (file://), where a page may
// fetch nothing, the script is simply the page's next script.
var files = ['papercrowd.js'];
var loaded = {}, totals = {};

function showProgress() {
  var got = 0, total = 0, known = true;
  files.forEach(function (name) {
    got += loaded[name] || 0;
    if (totals[name]) total += totals[name]; else known = false;
  });
  var kb = function (bytes) { return Math.round(bytes / 1024) + ' KB'; };
  progress.textContent = known ? 'Loading: ' + kb(got) + ' of ' + kb(total)
                               : 'Loading: ' + kb(got);
}

function download(name) {
  var failed = function (why) {
    throw new Error('The page could not load ' + name + ': ' + why + '. Reload to try again.');
  };
  return fetch(name).catch(function () { failed('the network failed'); }).then(function (response) {
    if (!response.ok) failed('the server answered ' + response.status + ' ' + response.statusText);
    totals[name] = Number(response.headers.get('Content-Length')) || 0;
    var reader = response.body.getReader(), chunks = [];
    var next = function () {
      return reader.read().catch(function () { failed('the network failed'); }).then(function (part) {
        if (part.done) return new Blob(chunks).arrayBuffer();
        chunks.push(part.value);
        loaded[name] = (loaded[name] || 0) + part.value.length;
        showProgress();
        return next();
      });
    };
    return next();
  });
}

function start(source, name) {
  var script = document.createElement('script');
  script.src = source;
  script.onerror = function () {
    progress.textContent = '';
    message.textContent = 'The page could not load ' + name + ': it is not beside index.html.';
  };
  document.body.appendChild(script);
}

if (!document.createElement('canvas').getContext('webgl2')) {
  canvas.style.display = 'none';
  progress.textContent = '';
  message.textContent = 'This page needs WebGL2, which this browser does not offer.';
} else if (location.protocol === 'file:') {
  progress.textContent = 'Starting\u2026';
  start(files[0], files[0]);
} else {
  Promise.all(files.map(download)).then(function (bytes) {
    progress.textContent = 'Starting\u2026';
    start(URL.createObjectURL(new Blob([bytes[0]], {type: 'text/javascript'})), files[0]);
  }).catch(function (error) {
    progress.textContent = '';
    message.textContent = error.message;
  });
}
</script>
