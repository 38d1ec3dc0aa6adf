/*
 * Composes three tunes as note events. Each function starts a Song at its own tempo, gives its
 * channels instruments with Program, adds the notes part by part through Line, Chord or Note, and
 * returns the Song by value. Parts follow one another in the code, not in time, because each note
 * carries its beat from the start of the tune. The loops must fill the lengths declared in
 * Tunes.h: 8 chords of 8 beats and 16 bars of 4 beats both make 64.
 */
#include "Tunes.h"

#include <initializer_list>

namespace audiogen {

namespace {

// General MIDI programs (numbered from 0) and drum keys.
enum Program {
  kElectricPiano = 4,
  kVibraphone = 11,
  kAcousticBass = 32,
  kPizzicato = 45,
  kStrings = 48,
  kMutedTrumpet = 59
};
enum Drum { kKick = 36, kRim = 37, kSnare = 38, kClosedHat = 42, kPedalHat = 44, kCrash = 49, kRide = 51 };
// Channels count from 0 here, so 9 is General MIDI's percussion channel 10, where the key picks a
// drum instead of a pitch.
constexpr int kDrums = 9;

// A note for Line: beat counts from the offset given there, and key 60 is middle C.
struct N {
  double beat, length;
  int key;
};

void Line(Song& s, int channel, int velocity, std::initializer_list<N> notes, double offset = 0, int transpose = 0) {
  for (const N& n : notes) s.Note(channel, offset + n.beat, n.length, n.key + transpose, velocity);
}
void Chord(Song& s, int channel, double beat, double length, std::initializer_list<int> keys, int velocity) {
  for (int k : keys) s.Note(channel, beat, length, k, velocity);
}

}  // namespace

// Two beats of run-up, then bass, trumpet, chord, crash and kick land together on beat 2. The
// chord ends at 2 + 2 = 4, which is kStingBeats, or two seconds at this tempo.
Song LogoSting() {
  Song s(120);
  s.Program(0, kAcousticBass, 110, 30);
  s.Program(1, kVibraphone, 100, 60);
  s.Program(2, kMutedTrumpet, 96, 50);
  // A creeping bass line up to the spy chord (minor with a major seventh), the trumpet above.
  Line(s, 0, 100, {{0, 0.4, 36}, {0.5, 0.4, 39}, {1, 0.4, 43}, {1.5, 0.4, 42}, {2, 2, 36}});
  Line(s, 2, 92, {{0, 0.3, 67}, {0.5, 0.3, 70}, {1, 0.3, 72}, {1.5, 0.45, 75}, {2, 1.6, 74}});
  // C, E flat, G and B over the bass's low C; the trumpet's 74 adds the ninth, D.
  Chord(s, 1, 2, 2, {60, 63, 67, 71}, 84);
  for (double b : {0.0, 0.5, 1.0, 1.5}) s.Note(kDrums, b, 0.2, kClosedHat, b == 0 ? 70 : 45);
  s.Note(kDrums, 0, 0.3, kKick, 80);
  s.Note(kDrums, 1, 0.3, kSnare, 45);
  s.Note(kDrums, 2, 1, kCrash, 70);
  s.Note(kDrums, 2, 0.3, kKick, 90);
  return s;
}

Song TenseLoop() {
  Song s(120);
  s.Program(0, kAcousticBass, 105, 25);
  s.Program(1, kStrings, 62, 70);
  s.Program(2, kMutedTrumpet, 90, 55);
  s.Program(3, kPizzicato, 100, 45);
  // Two bars for each chord: Am Am F E Am Dm F E. Roots for the bass (octave 2).
  struct Bar2 {
    int root;
    // Sets only the ostinato's third. The pad spells its own, so the two must agree: 60 - 57 = 3
    // goes with true, 57 - 53 = 4 with false.
    bool minor;
    // A view of the keys, not a copy: the arrays behind it live as long as plan, so an entry must
    // not outlive this function.
    std::initializer_list<int> pad;
  };
  const Bar2 plan[8] = {{45, true, {57, 60, 64}},      {45, true, {57, 60, 64}},     {41, false, {53, 57, 60}},
                        {40, false, {52, 56, 59, 62}}, {45, true, {57, 60, 64}},     {38, true, {62, 65, 69}},
                        {41, false, {53, 57, 60}},     {40, false, {52, 56, 59, 62}}};
  for (int p = 0; p < 8; ++p) {
    const Bar2& c = plan[p];
    double at = p * 8.0;
    // Ends 0.1 beat before the next chord, so a key that both chords share is released before it
    // starts again.
    Chord(s, 1, at, 7.9, c.pad, 60);
    for (int bar = 0; bar < 2; ++bar) {
      double b = at + bar * 4;
      // The pizzicato ostinato: root, third, fifth and a chromatic step on eighths.
      int third = c.minor ? 3 : 4;
      // Six is a half step below the fifth and leads up into it; over E (p 3 and 7) the fourth, 5,
      // takes its place. Root 45 gives 57 57 60 57 64 57 63 64, and root 40 gives 52 52 56 52 59
      // 52 57 59.
      int step = (p % 4 == 3) ? 5 : 6;
      const int pattern[8] = {0, 0, third, 0, 7, 0, step, 7};
      for (int e = 0; e < 8; ++e) s.Note(3, b + e * 0.5, 0.3, c.root + 12 + pattern[e], e % 4 == 0 ? 96 : 70);
      Line(s, 0, 96, {{0, 1.4, c.root}, {2.5, 0.45, c.root}, {3, 0.9, c.root + 7}}, b);
      for (int e = 0; e < 8; ++e) s.Note(kDrums, b + e * 0.5, 0.2, kClosedHat, e % 2 ? 30 : 46);
      s.Note(kDrums, b, 0.3, kKick, 72);
      // Falls together with the bass's repeated root at 2.5.
      s.Note(kDrums, b + 2.5, 0.3, kKick, 56);
      if (bar == 1) s.Note(kDrums, b + 3, 0.2, kRim, 58);
      // From beat 32 on, a light snare on beats two and four thickens the second half.
      if (p >= 4) {
        s.Note(kDrums, b + 1, 0.2, kSnare, 34);
        s.Note(kDrums, b + 3, 0.2, kSnare, 40);
      }
    }
  }
  // The trumpet's spy phrase over F F E E (bars 5 to 8), and again in bars 13 to 16.
  auto phrase = [&](double at, bool last) {
    Line(s, 2, 88,
         {{0, 1, 69},
          {1, 0.5, 72},
          {1.5, 0.5, 77},
          {2, 1.5, 76},
          {3.5, 0.5, 72},
          {4, 1, 74},
          {5, 0.5, 72},
          {5.5, 0.5, 69},
          {6, 2, 72},
          {8, 1, 71},
          {9, 0.5, 68},
          {9.5, 0.5, 71},
          {10, 1.5, 76},
          {11.5, 0.5, 74}},
         at);
    // Both endings close on 68, the third of E and a half step below the A on which the loop
    // begins again. They stop at 15.9 of 16 beats, so the second one ends at 63.9, inside the
    // loop.
    if (last)
      Line(s, 2, 84, {{12, 1, 71}, {13, 1, 72}, {14, 1, 71}, {15, 0.9, 68}}, at);
    else
      Line(s, 2, 88, {{12, 1, 72}, {13, 1, 71}, {14, 1.9, 68}}, at);
  };
  phrase(16, false);
  phrase(48, true);
  return s;
}

Song GameLoop() {
  Song s(96);
  s.Program(0, kAcousticBass, 110, 30);
  s.Program(1, kElectricPiano, 70, 55);
  s.Program(2, kVibraphone, 100, 60);
  // Splits a beat 2 to 1: a note of length sw and one at beat + sw with length 1 - sw fill it
  // exactly.
  const double sw = 2.0 / 3.0;  // the swung eighth
  // One chord a bar: Fmaj7 Dm7 Gm7 C7 (twice), Am7 D7 Gm7 C7, Fmaj7 D7 Gm7 C7.
  struct Bar {
    int root;  // bass, octave 2
    // Half steps above root, for the walking bass.
    int third, fifth;
    // Absolute keys without the chord's root, which the bass supplies: F has 57 60 64 67, that is
    // A, C, E and G.
    std::initializer_list<int> voicing;
  };
  const Bar F{41, 4, 7, {57, 60, 64, 67}}, Dm{38, 3, 7, {53, 57, 60, 64}}, Gm{43, 3, 7, {58, 62, 65, 69}},
      C7{36, 4, 7, {58, 64, 67, 69}}, Am{45, 3, 7, {60, 64, 67, 71}}, D7{38, 4, 7, {60, 66, 69, 71}};
  const Bar* bars[16] = {&F, &Dm, &Gm, &C7, &F, &Dm, &Gm, &C7, &Am, &D7, &Gm, &C7, &F, &D7, &Gm, &C7};
  for (int i = 0; i < 16; ++i) {
    const Bar& c = *bars[i];
    // The modulo makes the last bar lead into the first, where the loop starts over.
    const Bar& next = *bars[(i + 1) % 16];
    double b = i * 4.0;
    // Walking bass: root, third, fifth, then a half step into the next root.
    int approach = next.root + ((i % 2) ? -1 : 1);
    // The approach note lies above the next root when i is even and below it when odd: bar 0 walks
    // 41 45 48 39 towards 38, and bar 15 walks 36 40 43 40 towards 41.
    Line(s, 0, 92, {{0, 0.95, c.root}, {1, 0.95, c.root + c.third}, {2, 0.95, c.root + c.fifth}, {3, 0.95, approach}},
         b);
    // Piano comping on the swung offbeats.
    Chord(s, 1, b + 1 + sw, 0.6, c.voicing, i % 2 ? 52 : 58);
    // Even bars add a short chord at 3.67 that ends at 3.97, inside the bar; odd bars play on beat
    // four itself and hold until 3.8.
    if (i % 2 == 0)
      Chord(s, 1, b + 3 + sw, 0.3, c.voicing, 46);
    else
      Chord(s, 1, b + 3, 0.8, c.voicing, 50);
    // Ride with the swing, hi-hat foot on two and four, a soft kick now and then.
    for (double r : {0.0, 1.0, 1 + sw, 2.0, 3.0, 3 + sw}) s.Note(kDrums, b + r, 0.3, kRide, r == 0 || r == 2 ? 56 : 42);
    s.Note(kDrums, b + 1, 0.2, kPedalHat, 50);
    s.Note(kDrums, b + 3, 0.2, kPedalHat, 50);
    if (i % 2 == 0) s.Note(kDrums, b, 0.3, kKick, 44);
    // A soft pickup on the last offbeat of every fourth bar, so also just before the loop starts
    // over.
    if (i % 4 == 3) s.Note(kDrums, b + 3 + sw, 0.2, kSnare, 36);
  }
  // The vibraphone's tune.
  Line(s, 2, 86, {{0, sw, 72},           {sw, 1 - sw, 69},      {1, 1, 72},
                  {2, 1.5, 76},          {3 + sw, 1 - sw, 74},  {4, 1, 72},
                  {5, sw, 69},           {5 + sw, 1 - sw, 65},  {6, 2, 69},
                  {8, sw, 70},           {8 + sw, 1 - sw, 74},  {9, 1, 77},
                  {10, sw, 76},          {10 + sw, 1 - sw, 74}, {11, 1, 70},
                  {12, 1, 69},           {13, 1, 67},           {14, 1 + sw, 64},
                  {15 + sw, 1 - sw, 67}, {16, sw, 69},          {16 + sw, 1 - sw, 72},
                  {17, 1, 77},           {18, sw, 76},          {18 + sw, 1 - sw, 72},
                  {19, 1, 69},           {20, 2, 74},           {22, sw, 72},
                  {22 + sw, 1 - sw, 69}, {23, 1, 65},           {24, sw, 67},
                  {24 + sw, 1 - sw, 70}, {25, sw, 74},          {25 + sw, 1 - sw, 77},
                  {26, 1.5, 81},         {27 + sw, 1 - sw, 79}, {28, 1, 76},
                  {29, 1, 72},           {30, 1.5, 70},         {32, sw, 76},
                  {32 + sw, 1 - sw, 79}, {33, sw, 76},          {33 + sw, 1 - sw, 72},
                  {34, 2, 69},           {36, sw, 66},          {36 + sw, 1 - sw, 69},
                  {37, sw, 72},          {37 + sw, 1 - sw, 74}, {38, 1.5, 78},
                  {39 + sw, 1 - sw, 76}, {40, 1, 74},           {41, sw, 70},
                  {41 + sw, 1 - sw, 69}, {42, 2, 67},           {45, sw, 64},
                  {45 + sw, 1 - sw, 67}, {46, sw, 70},          {46 + sw, 1 - sw, 72},
                  {47, 1, 76},           {48, 1.5, 77},         {49 + sw, 1 - sw, 76},
                  {50, 1, 72},           {51, 1, 69},           {52, 1, 66},
                  {53, sw, 69},          {53 + sw, 1 - sw, 72}, {54, 2, 74},
                  {56, sw, 70},          {56 + sw, 1 - sw, 69}, {57, sw, 67},
                  {57 + sw, 1 - sw, 65}, {58, 1, 62},           {59, 1, 65},
                  {60, 2, 64},           {62, sw, 67},          {62 + sw, 1 - sw, 70}});
  // The tune's last note ends at beat 63, and bass, piano and drums carry the final beat to the
  // loop point.
  return s;
}

}  // namespace audiogen
