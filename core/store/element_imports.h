// element_imports.h: imports of text files into the four user stores: the program's own line
// formats for stars ("S "), deep-sky objects (class codes such as "GC "), minor planets ("MP ")
// and comets ("C "), and the published ASTORB orbit file for minor planets. Each import runs in
// steps so that the caller can show progress and stop between them:
//   Begin...Import; then the lines operation while it returns 1; then End...Import.
// Every accepted line becomes one record given to the store's own store operation, so the
// stores' rules decide what is a duplicate. The counters passed in are the caller's and are
// only incremented.
#pragma once
#include <cstdint>
#include <cstdio>

struct ElementImport {
  FILE* text;            // the text file, opened "r"
  FILE* store;           // the user store's stream
  int32_t countAtOpen;   // the store's record count when it was opened
  int32_t count;         // the working count kept by the store operations
  int32_t linesLeft;     // starts at 0, one less for every line read
  int32_t linesPerStep;  // the line estimate over the steps asked for
  int32_t linesInStep;
  int32_t numberedOnly;  // minor planets: unnumbered objects are passed over
  int32_t appended;      // records appended (minor planets: the pid pass is needed)
};

// Open the text file and the store; 1, or 0 when either does not open (nothing stays open).
// `steps` is the number of progress steps wanted (1 when 0 or less).
int BeginUserStarImport(ElementImport* import, const char* textPath, int32_t steps);
int BeginUserDeepSkyImport(ElementImport* import, const char* textPath, int32_t steps);
int BeginMinorPlanetImport(ElementImport* import, const char* textPath, int32_t numberedOnly, int32_t steps);
int BeginCometImport(ElementImport* import, const char* textPath, int32_t steps);

// 1 when a step is complete (call again), 0 at the end of the file.
int ImportUserStarLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped);
int ImportUserDeepSkyLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped);
// 1 a step is complete, 0 the end of the file, -1 a store failure (stop). The third counter
// takes the lines skipped and the sets found unchanged.
int ImportMinorPlanetLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped);
int ImportAstorbLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped);
int ImportCometLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped);

// Close both files; stars and deep-sky objects also drop their store's indexes, which storing
// new records does not keep up to date. 1.
int EndUserStarImport(ElementImport* import);
int EndUserDeepSkyImport(ElementImport* import);
void EndMinorPlanetImport(ElementImport* import);
void EndCometImport(ElementImport* import);
