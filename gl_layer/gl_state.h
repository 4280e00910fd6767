#pragma once

// GL 1.1's two matrix stacks and the GLU transforms on them, in software and GL-free: the one
// matrix code of the browser's GL layer and of the tests' recording GL. Matrices are column-major
// 4 x 4, as GL keeps them; every transform multiplies the current stack's top on the right.

struct MatrixStacks {
  static constexpr int maxDepth = 32;
  bool onProjection;  // the matrix calls work on the projection stack, else on the modelview
  double modelview[maxDepth][16];
  int modelviewDepth;  // 1 when balanced
  double projection[maxDepth][16];
  int projectionDepth;
};

// Both stacks one identity deep, the modelview current.
void resetMatrixStacks(MatrixStacks& stacks);

void setIdentity(double m[16]);
bool isIdentity(const double m[16]);

// The current stack's top.
double* topMatrix(MatrixStacks& stacks);

// glPushMatrix and glPopMatrix; false, and nothing done, past either end of the stack.
bool pushMatrix(MatrixStacks& stacks);
bool popMatrix(MatrixStacks& stacks);

// top = top * b, as glMultMatrix does.
void multiplyTop(MatrixStacks& stacks, const double b[16]);

void translateTop(MatrixStacks& stacks, double x, double y, double z);

// The rotation by angle degrees about the axis (x, y, z), as OpenGL defines it; false, and nothing
// done, for a zero axis.
bool rotateTop(MatrixStacks& stacks, double angle, double x, double y, double z);

// gluPerspective and gluLookAt; a degenerate view (eye on the centre, up along the view) does
// nothing.
void perspectiveTop(MatrixStacks& stacks, double fovy, double aspect, double zNear, double zFar);
void lookAtTop(MatrixStacks& stacks, const double eye[3], const double centre[3],
               const double up[3]);

// A quad's corner (x, y, z) through the modelview's top: where GL puts it in eye space.
void transformCorner(double out[3], const MatrixStacks& stacks, double x, double y, double z);
