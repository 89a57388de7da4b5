// variable_explanations.h: the texts of varexpl.bin, the explanations of the variable-star
// classes, types and subtypes, and the file made from them.
#pragma once
#include <string>

// Entries 0..112: the classes (0-4), then the types and subtypes at the entries the readers
// compute for them (an unused entry is an empty text).
constexpr int kVariableExplanationCount = 113;
extern const char* const kVariableExplanations[kVariableExplanationCount];

// The whole file: the table of {i32 offset, i16 length} heads, then the texts.
std::string BuildVariableExplanations();
