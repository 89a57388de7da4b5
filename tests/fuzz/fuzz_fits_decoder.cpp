// The FITS decoder on any bytes (opened from memory), scaled with and without the viewer's
// settings, its image capped so that no input asks for more than the fuzzer's allocation limit.
#include "info/image_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage image;
  if (DecodeFits(data, size, 0, 0, 0, &image, (int64_t)1 << 21))
    DecodeFits(data, size, 100, -100, 1, &image, (int64_t)1 << 21);
  return 0;
}
