// quasar_source.h: the public quasar list the quasar step is built from (a JSON resource
// compressed inside the Stellarium program), read into plain records.
#pragma once
#include <string>
#include <vector>

// One quasar of the list; absent values are 99.
struct QuasarSource {
  std::string name;        // "Q 2357+019A", "PKS 0123-456", "3C 273"
  double ra = 0, dec = 0;  // radians, J2000
  double redshift = 99, vMag = 99, colourBV = 99;
  bool radio = false;  // a radio flux is given
};

// The quasars of the list's "quasars" object; false with a reason when it is malformed.
bool ParseQuasarList(const std::string& json, std::vector<QuasarSource>* out, std::string* error);
// "00h00m02.8s" and "-35d03m33s" into radians; false when malformed.
bool ParseQuasarAngle(const std::string& text, bool hours, double* radians);
// Splits a Hewitt-Burbidge designation "Q hhmm+ddd[letter]": first number (hhmm, minutes below
// 60), signed second number and letter (' ' none). False for any other name.
bool ParseHBDesignation(const std::string& name, int* first, int* second, char* letter);
// The discoverer designation as users type it: "3C9.0" becomes "3C 9", "3C 147.0" "3C 147".
std::string NormalizeQuasarDesignation(const std::string& name);
