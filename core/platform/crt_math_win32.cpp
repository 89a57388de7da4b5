// crt_math_win32.cpp: the Win32 build's sine, cosine, arc tangent, exponential, logarithm, power
// and remainder taken from the C runtime DLL. The MinGW-w64 runtime library links its own x87
// versions of these in place of the DLL's, and they cost five to fifteen times as much per call
// (a 60-degree chart spends a quarter of its render in them). The DLL's functions are as exact.
#ifdef _WIN32
extern "C" {

extern double (*__imp_sin)(double);
extern double (*__imp_cos)(double);
extern double (*__imp_atan2)(double, double);
extern double (*__imp_exp)(double);
extern double (*__imp_log)(double);
extern double (*__imp_pow)(double, double);
extern double (*__imp_fmod)(double, double);

double sin(double x) { return __imp_sin(x); }
double cos(double x) { return __imp_cos(x); }
// The compiler merges a sine and a cosine of one angle into this call.
void sincos(double x, double* s, double* c) {
  *s = __imp_sin(x);
  *c = __imp_cos(x);
}
double atan2(double y, double x) { return __imp_atan2(y, x); }
double exp(double x) { return __imp_exp(x); }
double log(double x) { return __imp_log(x); }
double pow(double x, double y) { return __imp_pow(x, y); }
double fmod(double x, double y) { return __imp_fmod(x, y); }

}  // extern "C"
#endif  // _WIN32
