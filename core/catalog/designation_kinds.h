// designation_kinds.h: the designation kinds of each source, numbered as their pick lists show
// them (kind k is entry k - 1; kind 1 is always the common name, or the name of a minor
// planet), and the catalogue each open-cluster kind from 6 on stands for.
#pragma once
#include <cstdint>

// Kinds every deep-sky source with Messier, NGC and IC numbers shares.
constexpr int kKindCommonName = 1;
constexpr int kKindMessier = 2;
constexpr int kKindNGC = 3;
constexpr int kKindIC = 4;

enum StarDesignationKind : int {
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

enum GalaxyDesignationKind : int {
  kGalaxyKindArp = 5,
  kGalaxyKindMarkarian = 6,
  kGalaxyKindPGC = 7,
  kGalaxyKindMCG = 8,
  kGalaxyKindUGC = 9,
  kGalaxyKindESO = 10,
};

enum GalaxyGroupDesignationKind : int {
  kGalaxyGroupKindAGC = 2,
  kGalaxyGroupKindHCG = 3,
};

enum QuasarDesignationKind : int {
  kQuasarKindDiscoverer = 2,
  kQuasarKindHewittBurbidge = 3,
};

enum PlanetaryNebulaDesignationKind : int {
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

enum BrightNebulaDesignationKind : int {
  kNebulaKindSharpless = 5,
  kNebulaKindVdB = 6,
  kNebulaKindGum = 7,
  kNebulaKindRCW = 8,
  kNebulaKindLBN = 9,
  kNebulaKindOther = 10,
};

enum OpenClusterDesignationKind : int {
  kOpenClusterKindOCL = 5,
  kOpenClusterKindFirstCatalog = 6,
  kOpenClusterKindLastCatalog = 53,
  // The kinds of two catalogues a typed text can name by their long names.
  kOpenClusterKindVdBH = 34,
  kOpenClusterKindVdB = 41,
};

enum GlobularClusterDesignationKind : int {
  kGlobularKindPalomar = 5,
  kGlobularKindTerzan = 6,
  kGlobularKindDiscovery = 7,
};

enum DarkNebulaDesignationKind : int {
  kDarkNebulaKindBarnard = 2,
  kDarkNebulaKindLDN = 3,
  kDarkNebulaKindDC = 4,
  kDarkNebulaKindGlobule = 5,
};

enum CometDesignationKind : int {
  kCometKindName = 1,
  kCometKindDesignation = 2,
  kCometKindNumber = 3,
};

enum MinorPlanetDesignationKind : int {
  kMinorPlanetKindName = 1,
  kMinorPlanetKindNumber = 2,
};

// Open-cluster catalogue code of kind k (6..53) at entry k: kinds 6-29 codes 2-25, 30-33
// codes 28-31, 34-43 codes 33-42, 44-52 codes 44-52, 53 code 55. Entries 0..5 are -1.
extern const int8_t OpenClusterKindCatalog[kOpenClusterKindLastCatalog + 1];
