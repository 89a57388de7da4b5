// The plate store read from any bytes: listing, searching, adding and deleting plates.
#include "fuzz_folder.h"
#include "store/image_plates.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Put(kImagePlatePath, data, size);
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  if (!f) return 0;
  ImagePlate plate;
  while (ReadNextImagePlate(f, &plate)) {}
  FindImagePlate(f, "m31.jpg", &plate);
  memset(&plate, 0, sizeof plate);
  BuildImagePlate(&plate, "m42", kPlateJpeg, 5.5, -5, 1, 64, 48, 0, 1, "");
  AddImagePlate(f, &plate);
  DeleteImagePlate(f, count / 2);
  fclose(f);
  SetAllImagePlatesPlotFlag(1);
  return 0;
}
