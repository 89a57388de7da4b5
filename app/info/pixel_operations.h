// pixel_operations.h: the image viewer's operations on 24-bit pixel rows (blue, green, red per
// pixel, each row padded to a multiple of 4 bytes), window-free. The bitmap side reads a bitmap's
// pixels into such rows and writes them back (image_operations.h).
#pragma once
#include <cstdint>

// Bytes of one 24-bit row of `width` pixels.
int64_t PixelRowBytes24(int32_t width);

// Each pixel's value v becomes 1 - v with its hue kept; its saturation s becomes
// (v - 0.25) x 1.33333 x s, or 0 when that is negative: dark pixels turn light and grey, light
// ones dark and keep their colour.
void InvertPixels24(uint8_t* rows, int32_t width, int32_t height);

// Stretches each pixel's value about the mean value of the image: with g = 1 - contrast / 101 the
// bounds are mean - g x mean and mean + g x (1 - mean), and v becomes
// (v - lower) / (upper - lower) + brightness / 255, held to 0..1; hue and saturation are kept.
// Contrast and brightness run from -100 to 100, 0 being neutral.
void AdjustPixelContrast24(uint8_t* rows, int32_t width, int32_t height, int32_t contrast, int32_t brightness);

// Reverses the pixels of every row (the row padding is not touched).
void MirrorPixels24(uint8_t* rows, int32_t width, int32_t height);
// Reverses the order of the rows.
void FlipPixels24(uint8_t* rows, int32_t width, int32_t height);
