#pragma once
// Numbers in the battle's texts. Integers are written plainly (std::to_string); floats in the
// general format: up to 7 significant digits, no trailing zeros, no point for whole values
// (1000 -> "1000", 437.5 -> "437.5", 1e7 -> "1E+07").
#include <string>

std::string FormatFloat(float value);
