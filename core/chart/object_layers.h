// object_layers.h: the chart layers that are not a deep-sky catalogue class: the stars of the
// chart field, downloaded faint-star fields, the user's own stars, the user's own deep-sky
// objects (eight layers recorded in one pass) and the outlines of the user's image plates.
//
// Each painter runs an enumerator that projects one object at a time onto the scene, draws it
// into the DC it is given (a layer's metafile as a rule), records its label in the
// ChartObjectList and its hit in the ChartHitBuckets. The user files are only read.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "catalog/chart_projection.h"
#include "catalog/chart_scene.h"
#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/deep_sky_layers.h"
#include "chart/emf_record_writer.h"
#include "chart/scene/deep_sky_symbol.h"
#include "chart/star_sprites.h"
#include "store/image_plates.h"
#include "ui/gdi_objects.h"

// Label kinds of these layers.
enum ObjectLayerLabelKind : int32_t {
  kLabelKindImagePlates = 24,
  kLabelKindUserStars = 25,
  kLabelKindUserGalaxies = 26,  // then groups, quasars, planetary, bright and dark nebulae,
                                // open and globular clusters up to 33
};

// Metafile slots of a panel's 32 layers that these painters fill.
constexpr int32_t kLayerSlots = 32;
enum LayerSlot : int32_t {
  kSlotStars = 4,
  kSlotUserStars = 14,
  kSlotUserGalaxies = 15,
  kSlotUserGalaxyGroups = 16,
  kSlotUserQuasars = 17,
  kSlotUserPlanetaryNebulae = 18,
  kSlotUserBrightNebulae = 19,
  kSlotUserDarkNebulae = 20,
  kSlotUserOpenClusters = 22,
  kSlotUserGlobularClusters = 23,
  kSlotImageOutlines = 29,
  kSlotStarFields = 31,
};

// What every painter of this module is handed.
struct ObjectLayerArgs {
  HDC dc;
  ChartHitBuckets* buckets;  // none: no hits recorded
  int32_t chartHeight;
  const ChartPanel* panel;
  ChartScene* scene;
  ChartObjectList* objects;
  double symbolScale;
  COLORREF background;
  const ChartPreferences* preferences;
  const StarSpriteCache* sprites;
  ChartProgressCallback progress;  // stars; may be null
  // The star layers' vector stars and double-star bars go here instead of the DC when given.
  EmfRecordWriter* records;
};

// What a star layer draws with: a pen of the background and a brush of the star colour selected
// into the DC (vector stars are filled with it) and the 1-pixel pen of the star colour that the
// draw requests carry; put back and deleted when it goes. With a record writer, the pen and brush
// are the writer's and the DC is left alone.
class StarLayerPens {
 public:
  StarLayerPens(HDC dc, COLORREF background, COLORREF colour, EmfRecordWriter* records = nullptr)
      : colour_(colour),
        background_(records ? nullptr : CreatePen(PS_SOLID, 1, background)),
        brush_(records ? nullptr : CreateSolidBrush(colour)),
        star_(records ? nullptr : CreatePen(PS_SOLID, 1, colour)),
        penSelected_(dc, background_.get()),
        brushSelected_(dc, brush_.get()) {
    if (records) {
      records->SetPen(background);
      records->SetBrush(colour);
    }
  }
  COLORREF colour() const { return colour_; }
  HPEN starPen() const { return star_.get(); }

 private:
  COLORREF colour_;
  ScopedPen background_;
  ScopedBrush brush_;
  ScopedPen star_;
  SelectGuard penSelected_;
  SelectGuard brushSelected_;
};

// Draws a star of these layers as a sprite in `colour` with `pen` (the DC holds a pen of the
// background and a brush of the star colour); returns its size.
int32_t DrawStarOfLayer(const ObjectLayerArgs* args, const ChartStar* star, COLORREF colour, HPEN pen);

// ---- stars ---------------------------------------------------------------------------------

// Draws the scene's field stars from the start of its star scan (which the scene build listed):
// sprites, double-star bars, labels (kind 13) and hits. Progress: the bar advances by 5 each
// time the scan passes another twentieth of the star cells; a stop ends the layer. 1.
int32_t PaintStars(const ObjectLayerArgs* args);

// ---- star fields ---------------------------------------------------------------------------

struct StarFieldLayer {
  FILE* index;
  FILE* field;
  int32_t fieldCount, fieldsRead;
  int32_t starsLeft;  // of the open field
};
// Stars of a field file: magnitude from the stored byte.
double StarFieldMagnitude(uint8_t code);
// Opens user/starfield/index.bin and the first field in range. 1, 0 when there is no index or
// field in range, -1 for no scene or a field file that cannot be opened.
int32_t BeginStarFieldLayer(StarFieldLayer* layer, ChartScene* scene);
// The next star no fainter than the scene's limit, projected: 1 with x, y, size and level, 0 at
// the end, -1 when a field file cannot be opened or read.
int32_t NextStarFieldStar(StarFieldLayer* layer, ChartScene* scene, ChartStar* star);
void EndStarFieldLayer(StarFieldLayer* layer);
// Draws every star of the fields in view (no labels, no hits). 1, or 0 without star fields.
int32_t PaintStarFields(const ObjectLayerArgs* args);

// ---- user stars and deep-sky objects -------------------------------------------------------

struct UserLayerScan {
  FILE* file;
  int32_t count;  // records the store counts
  int32_t read;   // records read
};
// Opens user/stellar.bin for reading. 1, or 0 when it cannot be opened.
int32_t BeginUserStarScan(UserLayerScan* scan);
// The next user star in view no fainter than the limit: its pid with the star's pixel, size and
// level and its name (33 bytes); 0 at the end (file closed), -1 without a scene or file.
int32_t NextUserStar(UserLayerScan* scan, ChartScene* scene, ChartStar* star, char* name);
// Draws the user stars (label kind 25, hit source 12). 1, or 0 when the store cannot be opened.
int32_t PaintUserStars(const ObjectLayerArgs* args);

// Opens user/uds.bin for reading. 1, or 0 when it cannot be opened.
int32_t BeginUserDeepSkyScan(UserLayerScan* scan);
// The next user deep-sky object in view that passes its class limit (`limits`, the chart type's
// ten limit entries; dark nebulae: the minimum opacity): its pid with the symbol (label = name)
// and its class code; 0 at the end (file closed), -1 without a scene or file.
int32_t NextUserDeepSky(UserLayerScan* scan, ChartScene* scene, const ChartType::ClassLimit* limits,
                        uint8_t minimumOpacity, DeepSkySymbol* symbol, uint8_t* objectClass);
// Records the eight user deep-sky layers in one pass: each class whose switch (bit 1 of its
// class byte) is set and whose slot is empty gets a metafile on the reference DC, clipped to the
// drawing area, which is closed into its slot at the end. Labels kinds 26..33, a hit (source
// 18) for every object returned. 1, or 0 when the store cannot be opened.
int32_t PaintUserDeepSky(const ObjectLayerArgs* args, HDC reference, const RECT* drawingArea,
                         const ChartType::ClassLimit* limits, HENHMETAFILE* slots);

// ---- image plates --------------------------------------------------------------------------

// A plate's own projection: the image's pixel grid over its field, centred on pixel
// ((w - 1) div 2, (h - 1) div 2), its rotation kept with the context. 1, or 0 when the plate
// has no size or the projection cannot be set up.
int32_t ProjectImagePlate(const ImagePlate* plate, ProjectionContext* context, double rotation);
// A pixel of the plate image (turned about the image centre by the plate's rotation) to its
// J2000 place. 1, or 0 for a pixel with no sky position.
int32_t PlatePixelToSky(const ProjectionContext* context, double x, double y, double* ra, double* dec);

struct ImagePlateOutline {
  POINT corners[4];  // image (0, 0), (0, h), (w, h), (w, 0) on the chart, reflected
  int32_t index;     // the plate's record index
  int32_t plotted;
  char fileName[kImagePlateNameSize];
};
struct ImagePlateScan {
  FILE* file;
  int32_t count, read;
  uint8_t mode;  // panel's plotted-image mode
};
// Opens user/images/implot.bin for reading (its count checked against its length). 1, or 0.
int32_t BeginImagePlateScan(ImagePlateScan* scan, uint8_t mode);
// The next plate in view: 1 with its outline, 0 at the end (file closed), -1 without a scene or
// file.
int32_t NextImagePlateOutline(ImagePlateScan* scan, ChartScene* scene, ImagePlateOutline* outline);

// Plate indexes to draw as live images, filled by PaintImageOutlines (the caller frees `ids`).
struct PlottedImageList {
  int32_t* ids;
  int32_t count, capacity;
};
// Outlines the plates in view with the image-outline line style; a plotted plate whose box is
// wider and taller than 12 pixels goes to `images` instead. With `marker`, a square at the
// outline's rightmost corner. Labels kind 24 (file name), hits source 20. 1, or 0 for mode 0 or
// no store.
int32_t PaintImageOutlines(const ObjectLayerArgs* args, int32_t marker, PlottedImageList* images);
void FreePlottedImageList(PlottedImageList* images);
