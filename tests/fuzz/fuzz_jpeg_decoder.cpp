// The JPEG decoder on any bytes, its image capped so that no input asks for more than the
// fuzzer's allocation limit.
#include "info/image_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage image;
  DecodeJpeg(data, size, &image, (int64_t)1 << 22);
  return 0;
}
