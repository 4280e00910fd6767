#pragma once

// Where two programs' outputs part: for the messages of the tests that compare them line by line.

#include <string>

// How many lines of a and b differ, and the first of them from both sides.
std::string describeDifference(const std::string& a, const std::string& b);
