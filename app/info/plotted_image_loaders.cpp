// plotted_image_loaders.cpp: the chart engine reads plotted pictures through the loaders of the
// image viewer.
#include "chart/plotted_images.h"
#include "info/image_loaders.h"
#include "info/image_operations.h"

void InstallPlottedImageLoaders() {
  plottedImageLoaders = {LoadDIBGIF, LoadDIBJPEG, LoadDIBFITS, InvertDIB, AdjustDIBContrast};
}
