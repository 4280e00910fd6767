#pragma once

// How the page reads the program's structs by field name: each struct it reads is described by
// a table of its fields (name, type, offset, count), built from the struct itself with offsetof,
// so that the layout is written once, in C++; the page's views.js reads the tables and then
// every struct by name. Only the two tables' own layouts are written in views.js too, and the
// static_asserts below hold them to it.

#include <cstddef>
#include <cstdint>

#include "time_integration.h"

// A field's type, as views.js reads it.
enum FieldType : std::int32_t {
  f64Field = 0,   // double
  f32Field = 1,   // float
  i32Field = 2,   // int32 (an enum of int too)
  u64Field = 3,   // uint64, read as a double (exact below 2^53)
  textField = 4,  // const char*, a NUL-terminated UTF-8 string
  rowsField = 5,  // structs of another layout, one after another: read as the first's address
};

// One field: its name, type, byte offset and element count (1, or the length of an array).
struct FieldLayout {
  const char* name;
  std::int32_t type;  // FieldType
  std::int32_t offset;
  std::int32_t count;
};

// One struct: its name, its fields and its size in bytes.
struct ViewLayout {
  const char* name;
  const FieldLayout* fields;
  std::int32_t fieldCount;
  std::int32_t size;
};

// views.js reads both tables as four 32-bit words each, in this order (wasm32 pointers).
static_assert(sizeof(FieldLayout) == 16 && offsetof(FieldLayout, type) == 4 &&
                  offsetof(FieldLayout, offset) == 8 && offsetof(FieldLayout, count) == 12,
              "views.js reads a FieldLayout as name, type, offset, count");
static_assert(sizeof(ViewLayout) == 16 && offsetof(ViewLayout, fields) == 4 &&
                  offsetof(ViewLayout, fieldCount) == 8 && offsetof(ViewLayout, size) == 12,
              "views.js reads a ViewLayout as name, fields, fieldCount, size");

// The type and element count of a member, from its C++ type.
template <typename T>
struct FieldKind;
template <>
struct FieldKind<double> {
  static constexpr std::int32_t type = f64Field, count = 1;
};
template <>
struct FieldKind<float> {
  static constexpr std::int32_t type = f32Field, count = 1;
};
template <>
struct FieldKind<std::int32_t> {
  static constexpr std::int32_t type = i32Field, count = 1;
};
template <>
struct FieldKind<Scheme> {
  static constexpr std::int32_t type = i32Field, count = 1;
};
template <>
struct FieldKind<std::uint64_t> {
  static constexpr std::int32_t type = u64Field, count = 1;
};
template <>
struct FieldKind<const char*> {
  static constexpr std::int32_t type = textField, count = 1;
};
template <typename T, std::size_t n>
struct FieldKind<T[n]> {
  static constexpr std::int32_t type = FieldKind<T>::type;
  static constexpr std::int32_t count = static_cast<std::int32_t>(n) * FieldKind<T>::count;
};
static_assert(sizeof(Scheme) == 4, "a scheme is read as an int32");
// Rows of another struct: FieldKind<Row> says so for a struct the page reads as rows.
template <typename Row>
struct RowsKind {
  static constexpr std::int32_t type = rowsField, count = 1;
};

// A field of the given name and offset, its type and count from its C++ type.
template <typename Member>
constexpr FieldLayout viewField(const char* name, std::size_t offset) {
  return {name, FieldKind<Member>::type, static_cast<std::int32_t>(offset),
          FieldKind<Member>::count};
}

// The layout of member `member` of struct `View`.
#define VIEW_FIELD(View, member) viewField<decltype(View::member)>(#member, offsetof(View, member))

// The bytes the fields take: equal to the struct's size when they describe all of it.
constexpr int fieldBytes(const FieldLayout* fields, int count) {
  int bytes = 0;
  for (int i = 0; i < count; ++i) {
    const int type = fields[i].type;
    const int size = type == f64Field || type == u64Field ? 8
                     : type == textField                  ? static_cast<int>(sizeof(char*))
                                                          : 4;
    if (type == rowsField) return -1;  // rows of another size: not counted here
    bytes += size * fields[i].count;
  }
  return bytes;
}
