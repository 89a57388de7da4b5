// designation_kinds.h: names for the designation kinds of each object source, the 1-based
// positions of the kind lists of pick_lists.h (kind 1 is always the common name).
#pragma once
#include <cstdint>

// Stars.
enum StarDesignationKind : int32_t {
  kStarKindName = 1,
  kStarKindBayer = 2,
  kStarKindFlamsteed = 3,
  kStarKindVariable = 4,
  kStarKindHR = 5,
  kStarKindHD = 6,
  kStarKindSAO = 7,
  kStarKindPPM = 8,
  kStarKindHIP = 9,
  kStarKindBD = 10,
  kStarKindCD = 11,
  kStarKindCP = 12,
  kStarKindGC = 13,
  kStarKindStruve = 14,
  kStarKindADS = 15,
  kStarKindCCDM = 16,
  kStarKindNSV = 17,
  kStarKindTycho = 18,
  kStarKindGSC = 19,
};

// The kinds shared by the deep-sky sources that have Messier, NGC and IC numbers.
enum DeepSkyDesignationKind : int32_t {
  kDeepSkyKindName = 1,
  kDeepSkyKindMessier = 2,
  kDeepSkyKindNGC = 3,
  kDeepSkyKindIC = 4,
};

enum GalaxyDesignationKind : int32_t {
  kGalaxyKindArp = 5,
  kGalaxyKindMarkarian = 6,
  kGalaxyKindPGC = 7,
  kGalaxyKindMCG = 8,
  kGalaxyKindUGC = 9,
  kGalaxyKindESO = 10,
};

enum QuasarDesignationKind : int32_t {
  kQuasarKindDiscoverer = 2,
  kQuasarKindHewittBurbidge = 3,
};

enum PlanetaryNebulaDesignationKind : int32_t {
  kPNKindAbell = 5,
  kPNKindMinkowski = 6,
  kPNKindHenize = 7,
  kPNKindHaro = 8,
  kPNKindKohoutek = 9,
  kPNKindPNG = 10,
  kPNKindPK = 11,
  kPNKindARO = 12,
  kPNKindESO = 13,
  kPNKindDiscovery = 14,
};

enum BrightNebulaDesignationKind : int32_t {
  kBrightNebulaKindSharpless = 5,
  kBrightNebulaKindVdB = 6,
  kBrightNebulaKindGum = 7,
  kBrightNebulaKindRCW = 8,
  kBrightNebulaKindLBN = 9,
  kBrightNebulaKindOther = 10,
};

enum OpenClusterDesignationKind : int32_t {
  kOpenClusterKindOCL = 5,
  kOpenClusterKindFirstCatalog = 6,
  kOpenClusterKindLastCatalog = 53,
  // The two catalogues a typed text can name by their long names.
  kOpenClusterKindVdBH = 34,  // van den Bergh-Hagen
  kOpenClusterKindVdB = 41,   // van den Bergh
};

enum GlobularClusterDesignationKind : int32_t {
  kGlobularKindPalomar = 5,
  kGlobularKindTerzan = 6,
  kGlobularKindDiscovery = 7,
};

enum GalaxyGroupDesignationKind : int32_t {
  kGalaxyGroupKindAGC = 2,
  kGalaxyGroupKindHickson = 3,
};

enum DarkNebulaDesignationKind : int32_t {
  kDarkNebulaKindBarnard = 2,
  kDarkNebulaKindLDN = 3,
  kDarkNebulaKindDC = 4,
  kDarkNebulaKindGlobule = 5,
};

enum CometDesignationKind : int32_t {
  kCometKindName = 1,
  kCometKindIAU = 2,
  kCometKindPeriodic = 3,
};

enum MinorPlanetDesignationKind : int32_t {
  kMinorPlanetKindName = 1,
  kMinorPlanetKindNumber = 2,
};
