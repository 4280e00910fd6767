/*
 * Reads the Python values a binding receives as C++ integers, reals, flags, text and float64
 * arrays. It also checks settings, modes, grid places, steps and scheme names against their
 * ranges. Each failure raises TypeError or ValueError naming the argument before any caller
 * changes state. The scalar readers first test a value's kind (the numbers module's abstract
 * classes, bool, str), then convert it through the Python C API. settingDefault, settingArgument
 * and settingDoc take names, defaults and docs from the run-settings table, so signatures and
 * messages follow it. checkArray, readFigureState and figureArray move one figure's values between
 * numpy and a FigureState.
 */
#include "arguments.h"

#include <cmath>
#include <string>

#include "crowd.h"

namespace {

// Tests against numbers.Integral or numbers.Real, so any class registered with those abstract
// types passes, numpy scalars among them. The module is imported on the first call only.
bool isInstance(const py::handle& value, const char* abstractType) {
  // Kept for the process's life: released at exit it would outlive the interpreter.
  static const py::handle numbers = py::module_::import("numbers").release();
  return py::isinstance(value, numbers.attr(abstractType));
}

}  // namespace

// Reads __name__ from the value's type: 'float' for 1.5, 'str' for 'a', 'NoneType' for None.
std::string typeName(const py::handle& value) {
  return py::str(py::type::of(value).attr("__name__"));
}

long long integerArgument(const py::handle& value, const char* name) {
  // bool is tested first because it is a subclass of int and so counts as Integral; without this,
  // True would be read as 1.
  if (PyBool_Check(value.ptr()) || !isInstance(value, "Integral")) {
    throw py::type_error(std::string(name) + " must be an integer, not " + typeName(value));
  }
  // PyNumber_Index goes through __index__, which numpy integers provide. Its new reference is
  // stolen so that it is released. On failure it is null with a Python error already set.
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) throw py::error_already_set();
  int overflow = 0;
  // A value beyond long long, such as 2**63, sets overflow to 1 or -1 instead of raising. The
  // message then prints the value as the caller passed it.
  const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (overflow != 0) {
    throw py::value_error(std::string(name) + " is out of range: " + std::string(py::str(value)));
  }
  return number;
}

int smallIntegerArgument(const py::handle& value, const char* name) {
  const long long number = integerArgument(value, name);
  // A round trip through int catches anything outside int's range: with a 32-bit int, 2**31 casts
  // to a different number, and the comparison fails.
  if (number != static_cast<int>(number)) {
    throw py::value_error(std::string(name) + " is out of range: " + std::to_string(number));
  }
  return static_cast<int>(number);
}

double realArgument(const py::handle& value, const char* name) {
  // bool is registered as Real too, so it is refused here for the same reason as in
  // integerArgument.
  if (PyBool_Check(value.ptr()) || !isInstance(value, "Real")) {
    throw py::type_error(std::string(name) + " must be a real number, not " + typeName(value));
  }
  // -1.0 is PyFloat_AsDouble's error return but also a valid input, so the error state is
  // consulted only when that value comes back.
  const double number = PyFloat_AsDouble(value.ptr());
  if (number == -1.0 && PyErr_Occurred()) throw py::error_already_set();
  return number;
}

bool flagArgument(const py::handle& value, const char* name) {
  // numpy.bool_ is not a subclass of bool and must be tested on its own. Its handle is kept for
  // the process's life, like the numbers module above.
  static const py::handle numpyBool =
      py::object(py::module_::import("numpy").attr("bool_")).release();
  if (!PyBool_Check(value.ptr()) && !py::isinstance(value, numpyBool)) {
    throw py::type_error(std::string(name) + " must be True or False, not " + typeName(value));
  }
  return PyObject_IsTrue(value.ptr()) == 1;
}

std::string textArgument(const py::handle& value, const char* name) {
  if (!PyUnicode_Check(value.ptr())) {
    throw py::type_error(std::string(name) + " must be a str, not " + typeName(value));
  }
  return py::str(value);
}

py::array_t<double, py::array::c_style | py::array::forcecast> realArray(const py::handle& value,
                                                                         const char* name) {
  py::array array;
  try {
    array = py::module_::import("numpy").attr("asarray")(value);
  } catch (const py::error_already_set&) {
  }
  const char kind = array ? array.dtype().kind() : 'O';
  // Kind 'f' is float, 'i' is signed and 'u' is unsigned integer. An object array, such as a list
  // mixing numbers and None, has kind 'O' and falls into the last branch of the message.
  if (kind != 'f' && kind != 'i' && kind != 'u') {
    const std::string what = kind == 'b'                  ? "bools"
                             : kind == 'c'                ? "complex numbers"
                             : kind == 'U' || kind == 'S' ? "strings"
                                                          : "values of type " + typeName(value);
    throw py::type_error(std::string(name) + " must be real numbers, not " + what);
  }
  // ensure with forcecast yields a C-ordered float64 array, converting integer input, so callers
  // can index plain doubles.
  return py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
}

// A Choice setting stores its default as an index into schemeNames, so its name is returned.
// Integer defaults are cast from the stored double. Real falls out of the switch to a float.
py::object settingDefault(Setting setting) {
  const RunSetting& entry = runSetting(setting);
  switch (entry.kind) {
    case SettingKind::Choice:
      return py::str(schemeNames[static_cast<int>(entry.defaultValue)]);
    case SettingKind::Integer:
      return py::int_(static_cast<int>(entry.defaultValue));
    case SettingKind::Real:
      break;
  }
  return py::float_(entry.defaultValue);
}

py::arg_v settingArgument(Setting setting) {
  // Assigning to py::arg gives the keyword its default in the binding's signature and in its
  // generated help text.
  return py::arg(runSetting(setting).name) = settingDefault(setting);
}

std::string settingDoc(Setting setting) {
  return std::string(runSetting(setting).name) + ": " + runSetting(setting).doc;
}

void checkIntegerSetting(Setting setting, long long value) {
  const RunSetting& entry = runSetting(setting);
  const long long low = static_cast<long long>(entry.low);
  const long long high = static_cast<long long>(entry.high);
  // Both ends are inclusive: low 0 and high 1 accept 0 and 1.
  if (value >= low && value <= high) return;
  // A few values listed ("-1, 0 or 1"), more as a span ("0..99").
  std::string range = std::to_string(low) + ".." + std::to_string(high);
  // A span of at most four values is spelled out. Low -1 and high 1 start from "-1", add ", 0",
  // then " or 1", giving "-1, 0 or 1". Low 0 and high 99 stay "0..99".
  if (high - low <= 3) {
    range = std::to_string(low);
    for (long long v = low + 1; v <= high; ++v) {
      range += (v == high ? " or " : ", ") + std::to_string(v);
    }
  }
  throw py::value_error(std::string(entry.name) + " must be " + range + ", not " +
                        std::to_string(value));
}

void checkModes(int limbMode, int torsoMode) {
  // Going through the table means each message names its setting and the range the table gives it.
  checkIntegerSetting(Setting::LimbMode, limbMode);
  checkIntegerSetting(Setting::TorsoMode, torsoMode);
}

void checkGridPlace(int row, int column) {
  // Each bound is exclusive above: row must be at least 0 and below crowdRows.
  if (row < 0 || row >= crowdRows) {
    throw py::value_error("row must be 0..9, not " + std::to_string(row));
  }
  if (column < 0 || column >= crowdColumns) {
    throw py::value_error("column must be 0..9, not " + std::to_string(column));
  }
}

void checkTimeStep(double h) {
  // NaN compares false with everything, so NaN <= 0.0 alone would let it through; isfinite rejects
  // NaN and both infinities first.
  if (!std::isfinite(h) || h <= 0.0) {
    // The value is printed through Python's float str, so a caller sees 'nan', 'inf' or '-0.0' as
    // Python writes them.
    throw py::value_error("time_step must be finite and positive (seconds), not " +
                          std::string(py::str(py::float_(h))));
  }
}

Scheme schemeNamed(const std::string& name) {
  Scheme scheme = Scheme::Demo;
  // On failure, the message lists every entry of schemeNames, comma-separated, in table order.
  if (!findScheme(scheme, name.c_str())) {
    std::string names;
    for (const char* known : schemeNames) names += std::string(names.empty() ? "" : ", ") + known;
    throw py::value_error("scheme must be one of " + names + ", not '" + name + "'");
  }
  return scheme;
}

py::array_t<double> checkArray(const py::array& array, const char* name, py::ssize_t rows,
                               py::ssize_t columns) {
  // rows of 0 or less asks for a 1-D array of columns values, written "(13,)" as numpy prints such
  // a shape. Otherwise it asks for "(rows, columns)", e.g. "(100, 13)".
  const std::string wanted = rows > 0
                                 ? "(" + std::to_string(rows) + ", " + std::to_string(columns) + ")"
                                 : "(" + std::to_string(columns) + ",)";
  // By kind and size, not by identity: a dtype that came through pickle (from another process)
  // or carries metadata is an equal object, not numpy's own, and either byte order will do.
  const py::dtype dtype = array.dtype();
  // Kind 'f' with an itemsize of 8 admits float64 only, refusing float32, float16 and longer
  // floats.
  if (dtype.kind() != 'f' || dtype.itemsize() != sizeof(double)) {
    throw py::type_error(std::string(name) + " must be a float64 array, not " +
                         std::string(py::str(array.dtype())));
  }
  const bool shapeOk =
      rows > 0 ? array.ndim() == 2 && array.shape(0) == rows && array.shape(1) == columns
               : array.ndim() == 1 && array.shape(0) == columns;
  if (!shapeOk) {
    throw py::value_error(std::string(name) + " must have shape " + wanted + ", not " +
                          std::string(py::str(py::getattr(array, "shape"))));
  }
  // ensure gives an array_t<double> that callers read as native doubles.
  return py::array_t<double>::ensure(array);
}

void readFigureState(FigureState& out, const py::array& array, const char* name) {
  // rows of 0 makes checkArray require shape (jointCount,).
  const py::array_t<double> native = checkArray(array, name, 0, jointCount);
  // Any strides: read element by element through the checked view.
  const auto values = native.unchecked<1>();
  for (int k = 0; k < jointCount; ++k) {
    out[k] = values(k);
  }
}

py::array_t<double> figureArray(const FigureState& state) {
  // The new array owns its own memory, so later changes to state do not reach it.
  py::array_t<double> array(jointCount);
  auto values = array.mutable_unchecked<1>();
  for (int k = 0; k < jointCount; ++k) {
    values(k) = state[k];
  }
  return array;
}
