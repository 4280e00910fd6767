/*
 * Keeps GL 1.1's two matrix stacks in software and builds each GLU transform as a column-major
 * matrix that multiplyTop folds into the current stack's top on the right. onProjection picks
 * which stack topMatrix, pushMatrix and popMatrix work on, while transformCorner always reads the
 * modelview top. Each depth stays within 1 to maxDepth, so depth - 1 always indexes a live matrix.
 */
#include "gl_state.h"

#include <cmath>
#include <cstring>

namespace {

// Turns degrees into radians: rotateTop takes the whole angle, perspectiveTop half of fovy.
constexpr double pi = 3.14159265358979323846;

}  // namespace

void setIdentity(double m[16]) {
  // In a flat 4 x 4, i % 5 == 0 holds at 0, 5, 10 and 15: the diagonal.
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1 : 0;
}

bool isIdentity(const double m[16]) {
  for (int i = 0; i < 16; ++i)
    if (m[i] != (i % 5 == 0 ? 1 : 0)) return false;
  return true;
}

void resetMatrixStacks(MatrixStacks& stacks) {
  stacks.onProjection = false;
  stacks.modelviewDepth = 1;
  stacks.projectionDepth = 1;
  setIdentity(stacks.modelview[0]);
  setIdentity(stacks.projection[0]);
}

double* topMatrix(MatrixStacks& stacks) {
  // Depth counts matrices, so the top sits at depth - 1.
  if (stacks.onProjection) return stacks.projection[stacks.projectionDepth - 1];
  return stacks.modelview[stacks.modelviewDepth - 1];
}

bool pushMatrix(MatrixStacks& stacks) {
  int& depth = stacks.onProjection ? stacks.projectionDepth : stacks.modelviewDepth;
  double(*stack)[16] = stacks.onProjection ? stacks.projection : stacks.modelview;
  if (depth == MatrixStacks::maxDepth) return false;  // GL_STACK_OVERFLOW
  // The new top starts as a copy of the one below it, as glPushMatrix does in GL.
  std::memcpy(stack[depth], stack[depth - 1], sizeof stack[0]);
  ++depth;
  return true;
}

bool popMatrix(MatrixStacks& stacks) {
  int& depth = stacks.onProjection ? stacks.projectionDepth : stacks.modelviewDepth;
  if (depth == 1) return false;  // GL_STACK_UNDERFLOW
  // The popped matrix stays in the array until the next push overwrites it.
  --depth;
  return true;
}

void multiplyTop(MatrixStacks& stacks, const double b[16]) {
  double* a = topMatrix(stacks);
  // Results go to r first because a is still read while the product is being formed.
  double r[16];
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      // Entry (row, column) lives at column * 4 + row.
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      r[column * 4 + row] = sum;
    }
  std::memcpy(a, r, sizeof r);
}

void translateTop(MatrixStacks& stacks, double x, double y, double z) {
  double m[16];
  setIdentity(m);
  // The translation goes in column 3: indices 12, 13 and 14.
  m[12] = x;
  m[13] = y;
  m[14] = z;
  multiplyTop(stacks, m);
}

bool rotateTop(MatrixStacks& stacks, double angle, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // A zero axis leaves the top unchanged, and glRotatef then skips matrixChanged.
  if (length == 0) return false;
  const double ux = x / length, uy = y / length, uz = z / length;
  const double radians = angle * pi / 180;
  // With angle 90 about (0, 0, 1): c = 0, s = 1, v = 1, giving m[1] = 1 and m[4] = -1, which turns
  // x into y.
  const double c = std::cos(radians), s = std::sin(radians), v = 1 - c;
  double m[16];
  setIdentity(m);
  m[0] = ux * ux * v + c;
  m[1] = uy * ux * v + uz * s;
  m[2] = ux * uz * v - uy * s;
  m[4] = ux * uy * v - uz * s;
  m[5] = uy * uy * v + c;
  m[6] = uy * uz * v + ux * s;
  m[8] = ux * uz * v + uy * s;
  m[9] = uy * uz * v - ux * s;
  m[10] = uz * uz * v + c;
  multiplyTop(stacks, m);
  return true;
}

void perspectiveTop(MatrixStacks& stacks, double fovy, double aspect, double zNear, double zFar) {
  // For fovy 90 this is 1 / tan(pi / 4) = 1.
  const double f = 1 / std::tan(fovy * pi / 360);
  double m[16] = {};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  // m[15] stays 0, so clip w = -z_eye.
  m[11] = -1;
  // With zNear 1 and zFar 3: m[10] = -2 and m[14] = -3. So z_eye -1 maps to -1 / 1 = -1, and z_eye
  // -3 maps to 3 / 3 = 1.
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  multiplyTop(stacks, m);
}

void lookAtTop(MatrixStacks& stacks, const double eye[3], const double centre[3],
               const double up[3]) {
  // forward f, side s = f x up, up' = s x f, all normalised as GLU does.
  double f[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  // When eye equals centre, or below when up runs along f, the top is left unchanged.
  if (fl == 0) return;
  for (double& c : f) c /= fl;
  double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2],
                 f[0] * up[1] - f[1] * up[0]};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  if (sl == 0) return;
  for (double& c : s) c /= sl;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                       s[0] * f[1] - s[1] * f[0]};
  double m[16];
  setIdentity(m);
  for (int i = 0; i < 3; ++i) {
    // s, u and -f are the rows of the rotation, stored column-major.
    m[i * 4 + 0] = s[i];
    m[i * 4 + 1] = u[i];
    m[i * 4 + 2] = -f[i];
  }
  multiplyTop(stacks, m);
  // Multiplied on the right, the translation acts first and moves the eye to the origin.
  translateTop(stacks, -eye[0], -eye[1], -eye[2]);
}

void transformCorner(double out[3], const MatrixStacks& stacks, double x, double y, double z) {
  // The projection is not applied here; it reaches the shader through DrawState. The fourth row is
  // not used, and the shader gives each corner w = 1.
  const double* m = stacks.modelview[stacks.modelviewDepth - 1];
  out[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
  out[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
  out[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
}
