#pragma once
// Reign eras (年号): which eras were in force in a year, with the dynasty,
// the ruler and the year count within each era.
#include <cstdint>
#include <string>

// One row of the era table. A row covers the years start .. start +
// years - 1 (astronomical, 1 BC = 0); within it year y is the era's year
// y + base - start + 1 (base carries a count an era had before the row's
// ruler). For rulers before eras existed, era is the ruler's name.
struct TReignEra {
  int16_t start;
  int16_t years;
  int16_t base;
  const char* dynasty;
  const char* ruler;
  const char* person;  // personal name, may be empty
  const char* era;
};

// The 529 rows in table order (by dynasty, each dynasty in time order).
extern const TReignEra ReignEraTable[];
extern const int ReignEraCount;

class obb_class {
 public:
  // Every era in force in the astronomical year y, in table order:
  // "[dynasty] ruler person era<n>年", rows joined by "；". Empty when no era
  // covers the year (before -2069). The text is also kept in Text.
  std::string GetNianHao(int year);

  std::string Text;
};
