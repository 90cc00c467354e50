#include "dos/text_routines.h"

#include <bit>
#include <cstring>

namespace natalgen::dos {

namespace {

void ReplaceByte(std::string& text, char search, char replacement) {
  for (char& byte : text) {
    if (byte == search) byte = replacement;
  }
}

char LowByte(std::int16_t code) { return static_cast<char>(code & 0xFF); }

}  // namespace

void CharReplace(std::string& Text, std::string& Search, std::string& Replacement) {
  if (Search.empty()) return;
  ReplaceByte(Text, Search.front(), Replacement.empty() ? '\0' : Replacement.front());
}

void CodeReplace(std::string& Text, std::int16_t& SearchCode, std::int16_t& ReplacementCode) {
  ReplaceByte(Text, LowByte(SearchCode), LowByte(ReplacementCode));
}

void NameCase(std::string& Text) { NameCase(std::span<char>(Text)); }

namespace {

// Every name and town of the user file passes through here, so eight bytes are cased at
// once, each byte a lane of a 64-bit word. Only a to z and A to Z change; a blank or an
// apostrophe starts the next word. Every lane test below is exact: no lane's sum or
// difference carries into the next one.
using Lanes = std::uint64_t;

constexpr Lanes kEachLane = 0x0101010101010101;
constexpr Lanes kLaneTops = kEachLane * 0x80;
constexpr Lanes kLaneLows = kEachLane * 0x7F;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The top bit of each lane that holds byte.
constexpr Lanes LanesEqualTo(Lanes lanes, unsigned char byte) {
  const Lanes differences = lanes ^ (kEachLane * Lanes{byte});
  return ~(((differences & kLaneLows) + kLaneLows) | differences) & kLaneTops;
}

// The top bit of each lane that holds a letter: below 128, and a to z once made lower case.
constexpr Lanes LetterLanes(Lanes lanes) {
  const Lanes lower = (lanes | kEachLane * 0x20) & kLaneLows;
  const Lanes from_a = lower + kEachLane * (0x80 - 'a');
  const Lanes past_z = lower + kEachLane * (0x7F - 'z');
  return from_a & ~past_z & ~lanes & kLaneTops;
}

// Each lane's bit moved to the lane of the byte that follows it in memory.
constexpr Lanes ToNextByte(Lanes lanes) { return kLittleEndian ? lanes << 8 : lanes >> 8; }

// Where the lane of the byte at index i of eight lies in the word.
constexpr int LaneShift(std::size_t i) {
  return static_cast<int>(8 * (kLittleEndian ? i : sizeof(Lanes) - 1 - i));
}

// The top bits of the lanes of the first and of the last of the eight bytes in memory.
constexpr Lanes kFirstByteTop = kLittleEndian ? Lanes{0x80} : Lanes{0x80} << 56;
constexpr Lanes kLastByteTop = kLittleEndian ? Lanes{0x80} << 56 : Lanes{0x80};

// Cases eight bytes; word_start holds the first byte's lane top when a word starts there,
// and is set for the next eight.
constexpr Lanes CaseLanes(Lanes lanes, bool commas_as_blanks, Lanes& word_start) {
  if (commas_as_blanks) lanes ^= (LanesEqualTo(lanes, ',') >> 7) * Lanes{',' ^ ' '};
  const Lanes separators = LanesEqualTo(lanes, ' ') | LanesEqualTo(lanes, '\'');
  const Lanes starts = ToNextByte(separators) | word_start;
  word_start = (separators & kLastByteTop) != 0 ? kFirstByteTop : 0;
  // A letter's case is its 0x20 bit: set in every letter, then cleared where a word starts.
  const Lanes case_bits = LetterLanes(lanes) >> 2;
  return (lanes | case_bits) ^ (case_bits & starts >> 2);
}

void CaseWords(std::span<char> text, bool commas_as_blanks) {
  Lanes word_start = kFirstByteTop;  // the text's first byte starts a word
  std::size_t at = 0;
  for (; at + sizeof(Lanes) <= text.size(); at += sizeof(Lanes)) {
    Lanes lanes;
    std::memcpy(&lanes, text.data() + at, sizeof lanes);
    lanes = CaseLanes(lanes, commas_as_blanks, word_start);
    std::memcpy(text.data() + at, &lanes, sizeof lanes);
  }
  // The last few bytes go through the same steps, in lanes whose rest are NUL; gathered a
  // byte at a time, which costs less than a copy of a length known only here.
  const std::size_t rest = text.size() - at;
  if (rest == 0) return;
  Lanes lanes = 0;
  for (std::size_t i = 0; i < rest; ++i)
    lanes |= Lanes{static_cast<unsigned char>(text[at + i])} << LaneShift(i);
  lanes = CaseLanes(lanes, commas_as_blanks, word_start);
  for (std::size_t i = 0; i < rest; ++i) text[at + i] = static_cast<char>(lanes >> LaneShift(i));
}

}  // namespace

void NameCase(std::span<char> text) { CaseWords(text, false); }

void NameCaseCommasAsBlanks(std::span<char> text) { CaseWords(text, true); }

}  // namespace natalgen::dos
