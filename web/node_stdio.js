// The node tools' standard output and error, each line written synchronously to the real file
// descriptor. Emscripten's default, console.log, queues its writes to a pipe that is not drained
// at once, and the exit at the end of main drops whatever is still queued: a slow reader of the
// trace got only its first 60 kB.
function writeLine(fd, line) {
  const fs = require('fs');
  let rest = Buffer.from(line + '\n');
  while (rest.length > 0) {
    try {
      rest = rest.subarray(fs.writeSync(fd, rest));
    } catch (error) {
      if (error.code !== 'EAGAIN') throw error;  // a full non-blocking pipe: try again
    }
  }
}
Module['print'] = (line) => writeLine(1, line);
Module['printErr'] = (line) => writeLine(2, line);
