/*
 * Keeps the musical state a staff walk carries from item to item, so that a note can be read under
 * whatever came before it. Reset gives the starting state and returns the walk mode to playback,
 * so a tool walk sets its mode after Reset and before any transposition. Key masks are copied into
 * bar masks, which written accidentals then change until the next bar line copies the key again.
 * Ties live in two separate stores: pending bits by direction, and pitches still sounding.
 * Velocity moves with time, because AddTime feeds its ticks to the active ramp.
 */
#include "ntn/MusicRunningData.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// The step lengths of a velocity ramp, in ticks: the ramp changes the velocity by its amount per step.
constexpr std::array<int64_t, 8> RampSteps = {3, 12, 48, 192, 768, 3072, 12288, 49152};

constexpr int LetterCount = 7;
constexpr int MaxMidiVelocity = 127;
constexpr int MaxRampAmount = 255;
constexpr int MaxLocalPass = 0xFFFF;
constexpr int MaxMasterPass = 0xFF;

bool IsLetter(int letter) { return letter >= 0 && letter < LetterCount; }

unsigned LetterBit(int letter) { return 1u << letter; }

} // namespace

TMusicRunningData::TMusicRunningData() { Reset(); }

// Held ties need the fill with -1 because 0 is a valid pitch, and the array has no initializer of
// its own. The walk place is left as it was, like channel and port.
void TMusicRunningData::Reset() {
  m_walkMode = WalkPlay;
  m_clef = ClefTreble;
  m_clefOctave = OctaveNone;
  m_transposition = 0;
  m_velocity = DefaultVelocity;
  m_performanceStyle = 0;
  m_repeatOnce = false;
  m_jumped = false;
  m_codaTaken = false;
  m_slurOpen = false;
  m_slurBelow = false;
  ClearRamp();
  m_rampStep = 0;
  m_rampAmount = 0;
  m_localPass = 1;
  m_masterPass = 1;
  m_masterCount = 2;
  m_keyFlats = m_keySharps = 0;
  m_barFlats = m_barSharps = m_barDoubleFlats = m_barDoubleSharps = 0;
  m_time = 0;
  m_beats = 4;
  m_beatCode = DurQuarter;
  m_ties = {};
  m_heldTies.fill(-1);
}

bool TMusicRunningData::HoldTie(int position, int pitch) {
  if (position < LowestTiePosition || position > HighestTiePosition || pitch < 0 || pitch > 127)
    return false;
  // Position -48 maps to index 0 and 47 to index 95. A pitch already held at the position is
  // overwritten, so take it first if its sound still has to be ended.
  m_heldTies[position - LowestTiePosition] = static_cast<int8_t>(pitch);
  return true;
}

int TMusicRunningData::TakeHeldTie(int position) {
  if (position < LowestTiePosition || position > HighestTiePosition)
    return -1;
  const int pitch = m_heldTies[position - LowestTiePosition];
  m_heldTies[position - LowestTiePosition] = -1;
  return pitch;
}

// Zero or negative ticks leave the velocity alone but are still added to the time.
void TMusicRunningData::AddTime(int64_t ticks) {
  if (m_crescendo || m_decrescendo)
    ApplyRamp(ticks);
  m_time += ticks;
}

// Masks instead of clamping, so 16 wraps round to channel 0; the port does the same.
void TMusicRunningData::SetChannel(int channel) { m_channel = channel & 0x0F; }

void TMusicRunningData::SetPort(int port) { m_port = port & 0x0F; }

void TMusicRunningData::SetClef(int kind, int octaveShift) {
  m_clef = (kind >= ClefTreble && kind <= ClefTenor) ? kind : ClefTreble;
  m_clefOctave = (octaveShift >= OctaveNone && octaveShift <= OctaveDown) ? octaveShift : OctaveNone;
}

// The mode is read at the time of the call: switching to a tool mode later does not clear a
// transposition already stored.
void TMusicRunningData::SetTransposition(int semitones) { m_transposition = IsToolWalk() ? 0 : semitones; }

void TMusicRunningData::SetVelocity(int velocity) { m_velocity = std::clamp(velocity, 1, MaxMidiVelocity); }

void TMusicRunningData::SetTimeSig(int beats, int code) {
  m_beats = std::clamp(beats, 1, MaxBeats);
  m_beatCode = std::clamp(code, 0, 7);
}

int64_t TMusicRunningData::GetBarTicks() const { return DurationToTicks(m_beats, m_beatCode); }

void TMusicRunningData::SetPerformanceStyle(int style) { m_performanceStyle = style; }

bool TMusicRunningData::IsTiePending(int set, int position) const {
  if (set < TieSetUpward || set > TieSetDownward || position < LowestTiePosition || position > HighestTiePosition)
    return false;
  // Six 16-bit words cover the 96 positions. Position 5 gives bit 53, which is bit 5 of word 3.
  const int bit = position - LowestTiePosition;
  return (m_ties[set][bit / 16] >> (bit % 16)) & 1;
}

void TMusicRunningData::SetTiePending(int set, int position) {
  if (set < TieSetUpward || set > TieSetDownward || position < LowestTiePosition || position > HighestTiePosition)
    return;
  const int bit = position - LowestTiePosition;
  m_ties[set][bit / 16] |= static_cast<uint16_t>(1u << (bit % 16));
}

void TMusicRunningData::ClearTiePending(int position) {
  if (position < LowestTiePosition || position > HighestTiePosition)
    return;
  const int bit = position - LowestTiePosition;
  for (TTieSet& set : m_ties)
    set[bit / 16] &= static_cast<uint16_t>(~(1u << (bit % 16)));
}

void TMusicRunningData::OpenSlur(int direction) {
  m_slurOpen = true;
  m_slurBelow = direction == 1;
}

void TMusicRunningData::CloseSlur() {
  m_slurOpen = false;
  m_slurBelow = false;
}

void TMusicRunningData::SetKey(unsigned flats, unsigned sharps) {
  m_keyFlats = flats & 0xFFFF;
  m_keySharps = sharps & 0xFFFF;
  // A key change in mid-bar therefore also drops the accidentals written earlier in that bar.
  StartBar();
}

void TMusicRunningData::StartBar() {
  m_barFlats = m_keyFlats;
  m_barSharps = m_keySharps;
  m_barDoubleFlats = 0;
  m_barDoubleSharps = 0;
}

void TMusicRunningData::SetBarAccidental(int letter, int accidental) {
  if (!IsLetter(letter))
    return;
  unsigned* own = nullptr;
  switch (accidental) {
  case AccSharp:
    own = &m_barSharps;
    break;
  case AccFlat:
    own = &m_barFlats;
    break;
  case AccDoubleSharp:
    own = &m_barDoubleSharps;
    break;
  case AccDoubleFlat:
    own = &m_barDoubleFlats;
    break;
  case AccNatural:
    break;
  // Leaves before the masks are cleared, so AccNone keeps the accidental in force.
  default:
    return;
  }
  const unsigned bit = LetterBit(letter);
  // Clearing all four masks first keeps a letter in one mask at most. A natural stops here with no
  // mask of its own: with B (letter 1) flat in the key, bit 1 stays clear until StartBar copies
  // the key back.
  for (unsigned* mask : {&m_barSharps, &m_barFlats, &m_barDoubleSharps, &m_barDoubleFlats})
    *mask &= ~bit;
  if (own)
    *own |= bit;
}

int TMusicRunningData::GetBarAccidental(int letter) const {
  if (!IsLetter(letter))
    return AccNatural;
  const unsigned bit = LetterBit(letter);
  if (m_barSharps & bit)
    return AccSharp;
  if (m_barFlats & bit)
    return AccFlat;
  if (m_barDoubleSharps & bit)
    return AccDoubleSharp;
  if (m_barDoubleFlats & bit)
    return AccDoubleFlat;
  return AccNatural;
}

// Tests the masks in another order than GetBarAccidental, yet both agree: SetBarAccidental leaves
// a letter in one mask at most, and if a key names it both sharp and flat, sharp wins in both.
int TMusicRunningData::GetBarAccidentalOffset(int letter) const {
  if (!IsLetter(letter))
    return 0;
  const unsigned bit = LetterBit(letter);
  if (m_barDoubleSharps & bit)
    return 2;
  if (m_barSharps & bit)
    return 1;
  if (m_barDoubleFlats & bit)
    return -2;
  if (m_barFlats & bit)
    return -1;
  return 0;
}

int TMusicRunningData::GetKey() const {
  const int sharps = std::popcount(m_keySharps);
  const int flats = std::popcount(m_keyFlats);
  return flats > sharps ? -flats : sharps;
}

void TMusicRunningData::SetLocalPass(int pass) { m_localPass = std::clamp(pass, 0, MaxLocalPass); }

// The clamp makes the count stay at its maximum instead of wrapping to 0.
void TMusicRunningData::NextLocalPass() { SetLocalPass(m_localPass + 1); }

void TMusicRunningData::SetMasterPass(int pass) { m_masterPass = std::clamp(pass, 0, MaxMasterPass); }

void TMusicRunningData::NextMasterPass() { SetMasterPass(m_masterPass + 1); }

void TMusicRunningData::SetMasterCount(int count) { m_masterCount = std::clamp(count, 0, MaxMasterPass); }

int TMusicRunningData::GetVerse() const { return std::max(m_localPass, m_masterPass); }

// ClearRepeatOnce can allow repeats again, but the jump flag stays set until Reset.
void TMusicRunningData::SetJumped() {
  m_repeatOnce = true;
  m_jumped = true;
}

void TMusicRunningData::SetRamp(int startVelocity, int endVelocity, int64_t length) {
  ClearRamp();
  // A ramp over no time has nothing to spread its change over.
  if (startVelocity == endVelocity || length <= 0)
    return;
  const int64_t span = std::abs(static_cast<int64_t>(endVelocity) - startVelocity);
  // The first step length whose change per step no longer fits the amount: the one before it is the finest
  // step that can carry the ramp.
  size_t i = 0;
  // From 60 to 100 over 768 ticks the span is 40: step 3072 gives 160, step 12288 gives 640 and
  // ends the loop, so step 3072 with amount 160 is kept. The larger the amount, the less integer
  // division loses.
  while (i < RampSteps.size() && RampSteps[i] * span / length <= MaxRampAmount)
    ++i;
  // Even the shortest step needs too large an amount, as with a span of 100 over 1 tick (300), so
  // no ramp starts.
  if (i == 0)
    return;
  m_rampStep = static_cast<int>(i - 1);
  m_rampAmount = static_cast<int>(std::min<int64_t>(span * RampSteps[i - 1] / length, MaxRampAmount));
  // A change too slow for even the longest step rounds to 0 and starts no ramp.
  if (m_rampAmount < 1)
    return;
  if (endVelocity > startVelocity)
    m_crescendo = true;
  else
    m_decrescendo = true;
}

void TMusicRunningData::ClearRamp() {
  m_crescendo = false;
  m_decrescendo = false;
}

void TMusicRunningData::ApplyRamp(int64_t ticks) {
  if (ticks <= 0 || (!m_crescendo && !m_decrescendo))
    return;
  // With step 3072 and amount 160, 192 ticks change the velocity by 10. A result of 0 is raised to
  // 1, so short notes still move it. No end velocity is stored: the ramp goes on until it is
  // cleared or replaced, held within 1 to 127.
  const int64_t change = std::max<int64_t>(ticks * m_rampAmount / RampSteps[m_rampStep], 1);
  if (m_crescendo)
    m_velocity = static_cast<int>(std::min<int64_t>(m_velocity + change, MaxMidiVelocity));
  else
    m_velocity = static_cast<int>(std::max<int64_t>(m_velocity - change, 1));
}
