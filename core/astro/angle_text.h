// angle_text.h: the text forms of angles, hours, azimuths and small angles, the program-wide
// azimuth-origin setting, and the parser of sexagesimal text ("12 30 36", "12h30m", "-00 30").
//
// Every formatter writes into the caller's buffer and returns a pointer to its text (the
// buffer unless a note says otherwise). No text is longer than kAngleTextSize bytes with its
// terminator, whatever the value: an out-of-range leading field is held at 999999 and a
// value that is not a number prints as 0.
//
// Shared rules of the degree and hour forms:
//   - 2.7777777777777776e-7 (0.001 second) is added first, so that a value a hair below a
//     boundary prints as the boundary; the sign is that of the adjusted value (0 is positive);
//   - a field is made whole by adding 0.5 and truncating; seconds carry into the minutes at
//     59.5 (59.95 for the forms with tenths), minutes into the leading field at 60;
//   - the degree forms wrap a leading field that reaches 360 after the carries (once), and
//     FormatHourMin one that reaches 24; the other hour forms do not wrap;
//   - the degree sign is the byte 0xB0; the forms with seconds of arc end in '"'.
#pragma once
#include <cstdint>

// Buffer size that holds any formatter's text with its terminator.
constexpr int kAngleTextSize = 24;
// Added by every angle, hour and clock formatter before it splits its value: 0.001 second.
constexpr double kFormatNudge = 2.7777777777777776e-7;
// The parser's "no value".
constexpr double kNoAngleValue = 2147483647.0;

// ---- Degrees (value in degrees) ---------------------------------------------------------------
char* FormatDegMin(char* out, double degrees);           // "+12°30'"
char* FormatDeg3Min(char* out, double degrees);          // "+012°30'"
char* FormatDegMinSec(char* out, double degrees);        // "+12°30'36""
char* FormatDeg3MinSec(char* out, double degrees);       // "+012°30'36""
char* FormatDegMinSecTenths(char* out, double degrees);  // "+12°30'36.0""

// ---- Hours (value in hours; positive values begin with a blank) ------------------------------
char* FormatHourMin(char* out, double hours);     // " 12h30m"
char* FormatHourMinSec(char* out, double hours);  // " 12h30m36s"
// Positive: " 12h30m36.0s"; negative with two decimals: "-12h30m36.00s".
char* FormatHourMinSecTenths(char* out, double hours);

// ---- Azimuths (degrees, counted from the south towards the west as computed) ------------------
// The display origin: 0 shows azimuths as computed, 1 counted from the north (180 added).
// Starts at 0; set from the preferences by the user-interface thread.
void SetAzimuthFromNorth(int32_t flag);
int32_t IsAzimuthFromNorth();
char* FormatAzimuthDegMin(char* out, double azimuth);     // FormatDeg3Min of the shown azimuth
char* FormatAzimuthDegMinSec(char* out, double azimuth);  // FormatDeg3MinSec of it
char* FormatAzimuthDegrees(char* out, double azimuth);    // "%03d°" of it, rounded

// ---- Sizes and separations (radians) ---------------------------------------------------------
// Below 1': seconds of arc "%02.0lf" and '"'; below 1 degree: the minutes and seconds of
// FormatDegMinSec (the returned pointer is just after its degree sign); below 10 degrees:
// FormatDegMin; from 10 degrees on: "%02.0lf°".
// Note: an angle a hair below 1 degree whose seconds carry into a whole degree returns the
// whole text "+01°00'00"" rather than its "00'00"" part.
char* FormatSmallAngle(char* out, double radians);
// Below 1': "%02.1lf" and '"'; below 1 degree as FormatSmallAngle; from 1 degree on the whole
// text of FormatDegMinSec.
char* FormatSmallAngleTenths(char* out, double radians);

// ---- Parser ----------------------------------------------------------------------------------
// Value of a degrees-minutes-seconds or hours-minutes-seconds text. Blanks, h, m, s, the
// degree sign, the apostrophe and the double quote separate up to three fields; reading stops
// at the first other letter. Fields count by absolute value and the text's leading '-' gives
// the sign, so "-00 30" is -0.5. A trailing 'p' or "pm" adds 12 to a value below 12 and a
// trailing 'a' or "am" takes 12 from a value of 12 or more ("10:30p" is 22.5, "12:30am" 0.5).
// Returns kNoAngleValue for a null, empty or only-sign text, an empty or unreadable field
// ("12::30"), a fourth field, or a text longer than 79 characters.
double ParseSexagesimal(const char* text);
