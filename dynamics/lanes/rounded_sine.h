#pragma once

// The sine of x rounded to the nearest double, for 0 <= x <= 8, computed in plain IEEE double
// arithmetic (double-double inside, rounded once at the end). Every compiler that keeps to IEEE
// double operations without fusing them gives the same bits, so the sine table is the same on
// every platform. Outside [0, 8] the result is unspecified.
double roundedSine(double x);

// samples[i] = roundedSine(i * step) for i = 0 .. count - 1, the product i * step rounded to a
// double; several angles at a time, bit for bit as one by one.
void fillRoundedSines(double* samples, int count, double step);
