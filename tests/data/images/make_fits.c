/* make_fits.c: writes the FITS test images with CFITSIO (see make_images.py). */
#include <fitsio.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#define W 7
#define H 5

static int Check(int status, const char* what) {
  if (status) {
    fprintf(stderr, "%s: ", what);
    fits_report_error(stderr, status);
    exit(1);
  }
  return 0;
}

/* One image of W x H (x planes) of BITPIX `bitpix`, its values given as doubles and written as
   `type`; an optional BZERO and BLANK. */
static void Write(const char* name, int bitpix, int planes, int type, const double* values, double bzero,
                  const long* blank) {
  fitsfile* f;
  int status = 0;
  long axes[3] = {W, H, planes};
  char path[256];
  snprintf(path, sizeof path, "!%s", name);
  fits_create_file(&f, path, &status);
  fits_create_img(f, bitpix, planes > 1 ? 3 : 2, axes, &status);
  if (bzero != 0) {
    fits_update_key(f, TDOUBLE, "BZERO", &bzero, "offset", &status);
    double one = 1;
    fits_update_key(f, TDOUBLE, "BSCALE", &one, "scale", &status);
    fits_set_bscale(f, 1, bzero, &status);
  }
  if (blank) {
    fits_update_key(f, TLONG, "BLANK", (void*)blank, "undefined", &status);
    fits_set_imgnull(f, *blank, &status);
  }
  Check(status, name);
  fits_write_img(f, TDOUBLE, 1, (LONGLONG)W * H * planes, (void*)values, &status);
  fits_close_file(f, &status);
  Check(status, name);
}

int main(void) {
  double v[W * H * 2];
  int i;
  for (i = 0; i < W * H * 2; ++i) v[i] = (i * 7) % 256; /* 0 .. 238 in the first plane */
  Write("b8.fits", BYTE_IMG, 1, TDOUBLE, v, 0, NULL);
  Write("cube8.fits", BYTE_IMG, 2, TDOUBLE, v, 0, NULL);
  for (i = 0; i < W * H; ++i) v[i] = -1200 + i * 97; /* signed, negative to positive */
  Write("b16.fits", SHORT_IMG, 1, TDOUBLE, v, 0, NULL);
  for (i = 0; i < W * H; ++i) v[i] = 30000 + i * 1000; /* 30000 .. 64000 through BZERO 32768 */
  Write("b16_bzero.fits", SHORT_IMG, 1, TDOUBLE, v, 32768, NULL);
  for (i = 0; i < W * H; ++i) v[i] = -100000 + i * 12345.0;
  {
    long blank = -2147483647L - 1;
    v[3] = (double)blank; /* written as the blank value: undefined */
    Write("b32_blank.fits", LONG_IMG, 1, TDOUBLE, v, 0, &blank);
  }
  for (i = 0; i < W * H; ++i) v[i] = -2.5 + i * 0.25;
  v[10] = NAN;
  Write("f32_nan.fits", FLOAT_IMG, 1, TDOUBLE, v, 0, NULL);
  for (i = 0; i < W * H; ++i) v[i] = i;
  Write("b64.fits", LONGLONG_IMG, 1, TDOUBLE, v, 0, NULL);
  Write("f64.fits", DOUBLE_IMG, 1, TDOUBLE, v, 0, NULL);
  for (i = 0; i < W * H; ++i) v[i] = 500;
  Write("flat16.fits", SHORT_IMG, 1, TDOUBLE, v, 0, NULL);
  return 0;
}
