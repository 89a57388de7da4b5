// variable_explanations_step.cpp: builder step for varexpl.bin, the plain-language explanations
// of the variable-star classes, types and subtypes that the object information shows beside a
// star's type code. The texts are our own. Layout: a table of 6-byte heads {i32 byte offset,
// i16 length}, head e at e x 6, each pointing at its text (no terminator), texts after the table.
//
// The entry numbers are the readers' (variable_types.cpp): 0-4 the classes; then per class the
// types and the subtypes at the entries the reader computes from their codes. Entries the
// reader reaches for two codes hold the text of the code that uses them more often.
#include <cstdint>
#include <cstdio>
#include <string>

#include "refdata.h"
#include "series_output.h"
#include "variable_explanations.h"

// The position of each text in this list is its entry number, so inserting or removing a text
// shifts every later entry away from the number the readers compute. An unused entry is kept as an
// empty string, as at entry 100 among the eclipsing subtypes, which gets a length of 0 and the
// same offset as the entry after it.
const char* const kVariableExplanations[kVariableExplanationCount] = {
    // 0-4: the classes.
    "Eruptive variables change in brightness through violent processes in their outer layers: "
    "flares, outbursts and the ejection of shells of gas, often together with matter around the star.",
    "Pulsating variables swell and shrink, so that their size, surface temperature and brightness "
    "change in step; the pulsation may be radial or may move the surface in more complicated patterns.",
    "Rotating variables have a surface that is not equally bright everywhere (spots or patches of "
    "unusual composition) or a shape drawn out of round, so that their light changes as they turn.",
    "Cataclysmic variables brighten suddenly and strongly: by a nuclear runaway on the surface of a "
    "white dwarf in a close binary, by a surge of matter through its disc, or by the explosion of the star.",
    "Eclipsing binaries are pairs of stars whose orbit we see almost edge-on: each star in turn passes "
    "in front of the other, and the combined light drops at regular intervals.",
    // 5-12: eruptive types.
    "FU Orionis type: young stars that brighten by about six magnitudes over months, then stay bright "
    "for decades, fading very slowly; they lie in star-forming regions with reflection nebulae.",
    "Gamma Cassiopeiae type: fast-spinning hot B stars with emission lines that shed rings of gas from "
    "their equators; their light changes irregularly by up to about 1.5 magnitudes.",
    "Irregular variable: slow changes with no period, in a star too little observed to place it in any "
    "better-defined type.",
    "R Coronae Borealis type: carbon-rich, hydrogen-poor supergiants that stay near maximum for long "
    "spells, then drop suddenly and unpredictably by up to nine magnitudes when clouds of soot form.",
    "RS Canum Venaticorum type: close binaries with very active surfaces; large starspots make the light "
    "rise and fall by a few tenths of a magnitude with the orbit, and flares occur.",
    "S Doradus type (luminous blue variable): some of the most luminous hot stars known; their swollen "
    "envelopes make them vary irregularly by one to several magnitudes over years.",
    "UV Ceti type (flare star): cool red dwarfs that brighten by up to several magnitudes within seconds "
    "or minutes in a flare and settle back within an hour.",
    "Wolf-Rayet variable: hot stars losing mass in dense winds, with broad emission lines; small "
    "irregular changes of up to about a tenth of a magnitude.",
    // 13-26: pulsating types.
    "Alpha Cygni type: supergiants of types B and A pulsating in many overlapping periods of days to "
    "weeks; the light changes by about a tenth of a magnitude.",
    "Beta Cephei type: hot B giants pulsating with periods of 0.1 to 0.6 day; the changes are small in "
    "visible light (under 0.3 magnitude) and larger in ultraviolet.",
    "Cepheid: luminous supergiants pulsating regularly with periods of one to more than a hundred days; "
    "the longer the period, the more luminous the star.",
    "Type II Cepheid (W Virginis type): old, metal-poor pulsating stars of the halo and globular clusters, "
    "periods of about 1 to 35 days; fainter than classical Cepheids of the same period.",
    "Classical Cepheid (Delta Cephei type): young, luminous supergiants of the galactic disc pulsating "
    "with periods of 1 to about 135 days; the light rises faster than it falls.",
    "Delta Scuti type: stars of types A and F on or near the main sequence pulsating with periods of "
    "half an hour to a few hours; amplitudes from thousandths up to nearly a magnitude.",
    "Slow irregular variable: cool giants or supergiants whose light drifts slowly with no period that "
    "can be found.",
    "Mira type: cool red giants with emission lines pulsating with periods of about 80 to 1000 days; the "
    "visual light changes by 2.5 magnitudes and often much more.",
    "PV Telescopii type: hydrogen-poor supergiants rich in helium, pulsating with periods of about a day "
    "or of weeks; amplitudes near a tenth of a magnitude.",
    "RR Lyrae type: old pulsating giants of types A and F with periods of 0.2 to 1.2 day and amplitudes "
    "up to 2 magnitudes; all have almost the same luminosity, which makes them distance markers.",
    "RV Tauri type: yellow supergiants whose deep and shallow minima alternate; the period between deep "
    "minima is 30 to 150 days, and the light may change by 3 to 4 magnitudes.",
    "Semiregular variable: giants and supergiants of intermediate and late types with a clear period "
    "that is disturbed by irregularities; periods from about 20 to over 2000 days.",
    "SX Phoenicis type: old, metal-poor stars of the halo pulsating with periods of one to two hours and "
    "amplitudes up to about 0.7 magnitude; the old cousins of the Delta Scuti stars.",
    "ZZ Ceti type: white dwarfs pulsating with periods of half a minute to about 25 minutes; the changes "
    "are tiny, from thousandths to two tenths of a magnitude.",
    // 27-32: rotating types.
    "Alpha2 Canum Venaticorum type: magnetic main-sequence stars with patches of unusual chemical "
    "composition; the light changes by up to a tenth of a magnitude with the rotation, over 0.5 to 160 days.",
    "BY Draconis type: red and orange dwarfs with starspots and active surfaces; the light changes by up "
    "to half a magnitude with the rotation, over periods of hours to months.",
    "Rotating ellipsoidal variable: a close pair of stars drawn out of round by each other's pull; with no "
    "eclipses, the light changes slightly as we see more or less of their long sides.",
    "FK Comae Berenices type: rapidly spinning spotted giants of types G and K; the light changes by a "
    "few tenths of a magnitude over their rotation of a few days.",
    "Optically variable pulsar: a rapidly spinning neutron star whose beamed light flashes with periods "
    "from milliseconds to a few seconds.",
    "SX Arietis type: magnetic hot main-sequence stars with helium patches; the light changes by about a "
    "tenth of a magnitude with a rotation of about a day.",
    // 33-36: cataclysmic types.
    "Nova: a white dwarf in a close binary collects hydrogen from its companion until it ignites; the "
    "star brightens by 7 to 19 magnitudes within days and then fades over months or years.",
    "Supernova: the explosion of a whole star, which brightens by twenty magnitudes or more and then "
    "fades over months; it outshines a galaxy at its peak.",
    "U Geminorum type (dwarf nova): the disc of gas round a white dwarf in a close binary flares up every "
    "few days to years, brightening the system by 2 to 6 magnitudes for days at a time.",
    "Z Andromedae type (symbiotic star): a hot star and a cool giant sharing a common envelope; the light "
    "changes irregularly, with outbursts of up to four magnitudes.",
    // 37-44: eclipsing types.
    "Eclipsing binary: the two stars of the pair pass in front of each other in turn as they orbit.",
    "Eclipsing system in which one or both stars are giants or supergiants.",
    "Eclipsing system in which one star is the hot central star of a planetary nebula.",
    "Eclipsing system in which one star is a white dwarf.",
    "AR Lacertae type: an eclipsing pair of subgiants of types G and K with active, spotted surfaces.",
    "Detached system: neither star fills the space its own gravity controls, so both stay nearly round.",
    "Contact system: both stars overflow the space their own gravity controls and share one envelope.",
    "Semidetached system: the fainter, cooler star fills the space its gravity controls and spills gas "
    "onto its companion.",
    // 45: X-ray binaries.
    "X-ray binary: a neutron star, black hole or hot white dwarf pulls gas from a close companion; the "
    "visible light varies along with the X-rays.",
    // 46-54: other objects listed among the variables.
    "BL Lacertae object: the bright core of a distant galaxy with an almost featureless spectrum, whose "
    "light can change by several magnitudes within days.",
    "Constant star: once suspected of varying, but found to keep the same brightness.",
    "Variable galaxy nucleus: the active core of a galaxy, listed among the variable stars because it "
    "looks star-like and changes in brightness.",
    "Probably a slow irregular variable; its type is not certain.",
    "Quasar: the extremely luminous, star-like core of a very distant galaxy, whose light varies.",
    "Probably a rapidly varying star; its type is not certain.",
    "A unique variable: its behaviour fits none of the known types.",
    "Rapid variable: the light changes within hours or days, but the star is not yet assigned a type.",
    "Irregular variable of an early spectral type (O to A).",
    // 55-62: irregular and flare-star subtypes.
    "Irregular variable of an intermediate or late spectral type (F to M).",
    "Orion variable: an irregular young star in or near a bright or dark nebula.",
    "Rapid irregular: changes of up to a magnitude within hours or a day.",
    "Of an early spectral type (O to A).",
    "Of an intermediate or late spectral type (F to M).",
    "T Tauri star: a young star like the Sun, still contracting, with strong emission lines.",
    "With signs of gas falling onto the star (absorption beside its emission lines).",
    "The flare star belongs to a young group of stars with nebulosity.",
    // 63-82: pulsating subtypes.
    "Short-period group: the period and amplitude are smaller than usual for the type.",
    "Pulsates in two or more modes at once, so the light curve changes from cycle to cycle.",
    "Period longer than about 8 days.",
    "Period shorter than about 8 days (BL Herculis star).",
    "Small amplitude and an almost symmetric light curve: the star pulsates in its first overtone.",
    "Low-amplitude group: changes of under a tenth of a magnitude.",
    "Slow irregular giant of a late spectral type.",
    "Slow irregular supergiant of a late spectral type; amplitude about a magnitude.",
    "Pulsates in its fundamental mode and first overtone at once.",
    "Steep rise and slow decline; periods of 0.3 to 1.2 day, amplitudes of half a magnitude to two.",
    "Almost symmetric light curve; periods of 0.2 to 0.5 day, amplitude under a magnitude.",
    "The mean brightness stays the same.",
    "The mean brightness itself changes over a long cycle of years.",
    "Late-type giant with a fairly regular period and an amplitude under 2.5 magnitudes, close to the Mira stars.",
    "Late-type giant with a poorly defined period, sometimes varying irregularly or not at all for a while.",
    "Late-type supergiant with an amplitude of about a magnitude and a period of a month to years.",
    "Giant or supergiant of type F, G or K, sometimes with emission lines.",
    "Pulsates in more than one mode.",
    "White dwarf with hydrogen in its atmosphere.",
    "White dwarf with helium in its atmosphere.",
    // 83: rotating subtype.
    "Also pulsates rapidly, with periods of minutes.",
    // 84-93: cataclysmic subtypes.
    "Fast nova: fades by three magnitudes within about a hundred days.",
    "Slow nova: takes 150 days or more to fade by three magnitudes.",
    "Very slow nova: stays near its peak for years and fades extremely slowly.",
    "Nova-like: behaves like a nova between outbursts, but no outburst has been seen.",
    "Recurrent nova: more than one outburst has been recorded, years to decades apart.",
    "Type I: no hydrogen in the spectrum; the light falls steadily after the peak.",
    "Type II: hydrogen in the spectrum; the light often levels off for a while after the peak.",
    "SS Cygni subtype: outbursts lasting days, repeating every ten days to several hundred.",
    "SU Ursae Majoris subtype: besides its normal outbursts, longer and brighter superoutbursts.",
    "Z Camelopardalis subtype: after some outbursts it stalls at an intermediate brightness for months.",
    // 94-102: eclipsing subtypes.
    "Algol type: the light hardly changes between eclipses, and the eclipses begin and end clearly.",
    "Beta Lyrae type: the stars are drawn out of round, so the light changes all the time; the second "
    "minimum is clearly shallower than the first.",
    "W Ursae Majoris type: stars in contact; the light changes all the time, with two minima of nearly "
    "equal depth, and the period is under a day.",
    "Detached, with a light curve like that of a contact pair.",
    "Detached pair of main-sequence stars.",
    "Detached pair with a subgiant.",
    "",
    "Contact pair of early spectral type (O to A).",
    "Contact pair of types F to K (W Ursae Majoris system).",
    // 103-112: X-ray subtypes.
    "X-ray nova: flares up in X-rays and in visible light by several magnitudes.",
    "The companion is a dwarf star.",
    "The companion is a giant or supergiant.",
    "Burster: gives short bursts of X-rays, sometimes with optical flashes.",
    "Flickers rapidly in X-rays and visible light.",
    "Varies irregularly in X-rays and visible light.",
    "Throws out jets of gas at nearly the speed of light.",
    "Contains an X-ray pulsar.",
    "The side of the companion facing the X-ray source is heated, so the light changes with the orbit.",
    "A strongly magnetic white dwarf draws gas from its companion along its field.",
};

// Builds the file in two buffers: a fixed table of 6-byte heads, one per entry, and the texts
// appended in entry order. The heads are filled in as each text is appended, and the table is then
// placed before the texts.
std::string BuildVariableExplanations() {
  // The head table has 113 entries of 6 bytes, so it is 678 bytes long and the first text starts
  // at byte 678.
  const size_t table = (size_t)kVariableExplanationCount * 6;
  // The heads are sized and zeroed up front so that each head's bytes can be written by index,
  // while the texts grow by appending.
  std::string heads(table, '\0'), texts;
  for (int e = 0; e < kVariableExplanationCount; ++e) {
    // The text is copied into a std::string to take its length, and only its characters are stored
    // in the file, with no terminating zero; readers rely on the length in the head.
    const std::string text = kVariableExplanations[e];
    // Offsets count from the start of the whole file, not from the start of the text area, so the
    // table size is added. For example, entry 0 gets offset 678, and entry 1 gets 678 plus the
    // length of entry 0. This must be read before the text is appended, or the head would point
    // past its own text.
    const uint32_t offset = (uint32_t)(table + texts.size());
    // The length field holds only the low 16 bits of the size. Each text here is a few hundred
    // bytes at most.
    const uint16_t length = (uint16_t)text.size();
    // The offset is written one byte at a time, lowest byte first, so the file has the same
    // little-endian layout on any host. For example, offset 678 (0x2A6) becomes the bytes A6 02 00
    // 00.
    for (int b = 0; b < 4; ++b) heads[(size_t)e * 6 + b] = (char)((offset >> (8 * b)) & 0xFF);
    // The 16-bit length follows the offset at bytes 4 and 5 of the head, also with the low byte
    // first.
    heads[(size_t)e * 6 + 4] = (char)(length & 0xFF);
    heads[(size_t)e * 6 + 5] = (char)(length >> 8);
    // The text is appended only after its head has been written, so the next entry's offset is
    // taken just past this text.
    texts += text;
  }
  // The heads and the texts are joined into the complete file image: 678 bytes of heads followed
  // by the texts in entry order.
  return heads + texts;
}

// Registers the builder step that writes varexpl.bin under the reference-data folder, using the
// description shown.
KV_REFDATA_STEP(varexpl, "ref/varexpl.bin (explanations of the variable-star types)") {
  // The output folder is requested with the "ref/" subfolder; an empty result means there is no
  // folder to write into.
  const std::string dir = OutputFolder(ctx, "ref/");
  // With no output folder, the step returns 0 at once and writes nothing.
  if (dir.empty()) return 0;
  // The whole file is built in memory first, so a write is only attempted once the complete byte
  // image exists.
  const std::string bytes = BuildVariableExplanations();
  // The step's result is the result of WriteBinaryFile for the whole image, written in a single
  // call.
  return WriteBinaryFile(dir + "varexpl.bin", bytes.data(), bytes.size());
}
