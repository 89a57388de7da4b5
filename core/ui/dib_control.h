// dib_control.h: the "Dib" control shows a picture of bin/ named by its window text. Style bit 0
// tells the parent after each paint (NotifyDibPainted), bit 1 aligns a natural-size picture to
// the right, bit 2 keeps the natural size (otherwise the picture is stretched to the control),
// bit 3 draws it transparently over the face. Its registrar is in window_classes.h.
#pragma once
#include <cstddef>
#include <cstdint>

// "bin/<name>.bmp", or "bin/<name>d.bmp" (the variant prepared for 256-colour palette displays)
// when paletteDisplay is non-zero. 0 when the path does not fit (out is then empty).
int DibPicturePath(const char* name, int32_t paletteDisplay, char* out, size_t size);
