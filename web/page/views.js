// The program's structs, read and written by field name. The program describes every struct it
// hands the page (web/page_views.h): each field's name, type, offset and count, from the struct
// itself. Only the description's own two tables are read here by position, four 32-bit words a
// row, as web/view_layout.h asserts: a field {name, type, offset, count}, a struct {name, fields,
// field count, size}. Field types: 0 f64, 1 f32, 2 i32, 3 u64, 4 text, 5 rows of another struct.
var layouts = {};

// A NUL-terminated UTF-8 string of the program's memory.
function text(address) {
  var bytes = Module.HEAPU8, end = address;
  while (bytes[end]) ++end;
  return new TextDecoder().decode(bytes.subarray(address, end));
}

function readLayouts() {
  var w = Module.HEAP32, table = Module._papercrowd_layouts() >> 2;
  for (var v = 0; v < w[table + 1]; ++v) {
    var view = (w[table] >> 2) + 4 * v, fields = {};
    for (var f = 0; f < w[view + 2]; ++f) {
      var row = (w[view + 1] >> 2) + 4 * f;
      fields[text(w[row])] = {type: w[row + 1], offset: w[row + 2], count: w[row + 3]};
    }
    layouts[text(w[view])] = {fields: fields, size: w[view + 3]};
  }
}

// The struct `type` at `address` as an object of its fields: an array of doubles or ints as a
// typed array over the program's memory (read it before the next call that fills the struct),
// rows of another struct as their address.
function read(type, address) {
  var fields = layouts[type].fields, out = {}, m = Module;
  for (var name in fields) {
    var f = fields[name], a = address + f.offset;
    out[name] = f.type === 5 ? a
        : f.type === 0 ? (f.count > 1 ? m.HEAPF64.subarray(a >> 3, (a >> 3) + f.count) : m.HEAPF64[a >> 3])
        : f.type === 2 ? (f.count > 1 ? m.HEAP32.subarray(a >> 2, (a >> 2) + f.count) : m.HEAP32[a >> 2])
        : f.type === 1 ? m.HEAPF32[a >> 2]
        : f.type === 3 ? m.HEAPU32[a >> 2] + m.HEAPU32[(a >> 2) + 1] * 4294967296
        : text(m.HEAPU32[a >> 2]);
  }
  return out;
}

// `count` structs of `type`, one after another from `address`.
function rows(type, address, count) {
  var out = [];
  for (var i = 0; i < count; ++i) out.push(read(type, address + i * layouts[type].size));
  return out;
}

// Writes the named numbers into the struct `type` at `address`; a name it lacks is an error, and
// NaN written to an int leaves it.
function write(type, address, values) {
  for (var name in values) {
    var f = layouts[type].fields[name], a = address + (f ? f.offset : 0);
    if (!f || (f.type !== 0 && f.type !== 2)) throw new Error(type + ' has no number ' + name);
    if (f.type === 0) Module.HEAPF64[a >> 3] = values[name];
    else if (!isNaN(values[name])) Module.HEAP32[a >> 2] = values[name];
  }
}

// What the page and the browser tests read of the program, each as it is when asked.
var views = {
  panel: function () { return read('PanelView', Module._papercrowd_panel()); },
  camera: function () { return read('Camera', Module._papercrowd_camera()); },
  figure: function (record) { return read('FigureView', Module._papercrowd_figure(record)); },
  sample: function (age) { return read('SampleView', Module._papercrowd_sample(age)); },
  push: function () { return read('PushView', Module._papercrowd_push_view()); },
  mark: function (age) { return read('MarkView', Module._papercrowd_mark(age)); },
  plot: function (windowTicks, columns) {
    return read('PlotView', Module._papercrowd_plot(windowTicks, columns));
  },
  lab: function () { return read('LabSettings', Module._papercrowd_lab_settings()); },
  frameCost: function () { return read('FrameCost', Module._papercrowd_frame_cost()); },
  labControls: function () {
    var table = read('LabControls', Module._papercrowd_lab_controls());
    table.controls = rows('LabControl', table.controls, table.controlCount);
    table.schemes = rows('SchemeChoice', table.schemes, table.schemeCount);
    return table;
  },
  // The lab's settings by name ({timeStep: 0.002}) from the next tick on, each brought into its
  // range; NaN, or a name left out, leaves a setting as it is.
  setLab: function (values) {
    write('LabSettings', Module._papercrowd_lab_request(), values);
    Module._papercrowd_apply_lab();
  }
};
