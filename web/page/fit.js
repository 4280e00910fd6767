// The picture and the plot drawn at the screen's resolution: their drawing buffers follow
// their size on the page times the device's pixel ratio (the crowd's stays square).
function fit() {
  var ratio = window.devicePixelRatio || 1;
  var size = Math.max(1, Math.min(4096, Math.round(canvas.clientWidth * ratio)));
  if (running && canvas.width !== size) {
    canvas.width = canvas.height = size;
    Module._papercrowd_resize(size);
  }
  plotBox = measurePlot();
  var w = Math.round(plotBox.width * ratio), h = Math.round(plotBox.height * ratio);
  if (plot.width !== w || plot.height !== h) {
    plot.width = w;
    plot.height = h;
    if (running) drawPlot();
  }
}
new ResizeObserver(fit).observe(canvas);
new ResizeObserver(fit).observe(plot);
addEventListener('resize', fit);
