#include "dos/text_routines.h"

#include <bit>
#include <cstring>

#include "dos/cp437.h"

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
// once, each byte a lane of a 64-bit word. Here only a to z and A to Z change; a blank or an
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

// The top bits of the lanes of the first and of the last of the eight bytes in memory.
constexpr Lanes kFirstByteTop = kLittleEndian ? Lanes{0x80} : Lanes{0x80} << 56;
constexpr Lanes kLastByteTop = kLittleEndian ? Lanes{0x80} << 56 : Lanes{0x80};

// Cases eight bytes; word_start holds the first byte's lane top when a word starts there,
// and is set for the next eight. Always inlined: a call would cost as much as the casing.
[[gnu::always_inline]] constexpr Lanes CaseLanes(Lanes lanes, bool commas_as_blanks,
                                                 Lanes& word_start) {
  if (commas_as_blanks) lanes ^= (LanesEqualTo(lanes, ',') >> 7) * Lanes{',' ^ ' '};
  const Lanes separators = LanesEqualTo(lanes, ' ') | LanesEqualTo(lanes, '\'');
  const Lanes starts = ToNextByte(separators) | word_start;
  word_start = (separators & kLastByteTop) != 0 ? kFirstByteTop : 0;
  // A letter's case is its 0x20 bit: set in every letter, then cleared where a word starts.
  const Lanes case_bits = LetterLanes(lanes) >> 2;
  return (lanes | case_bits) ^ (case_bits & starts >> 2);
}

Lanes LoadLanes(const char* bytes) {
  Lanes lanes;
  std::memcpy(&lanes, bytes, sizeof lanes);
  return lanes;
}

void StoreLanes(Lanes lanes, char* bytes) { std::memcpy(bytes, &lanes, sizeof lanes); }

std::uint32_t LoadFour(const char* bytes) {
  std::uint32_t four;
  std::memcpy(&four, bytes, sizeof four);
  return four;
}

void StoreFour(std::uint32_t four, char* bytes) { std::memcpy(bytes, &four, sizeof four); }

// Where, in lanes, the four bytes that end a text of 4 to 8 bytes begin: their shift.
int LastFourShift(std::size_t size) {
  return static_cast<int>(8 * (kLittleEndian ? size - 4 : 8 - size));
}
constexpr int kFirstFourShift = kLittleEndian ? 0 : 32;

// Each casing below tells whether a byte of the text is beyond ASCII: casing keeps every
// byte's top bit, so the lanes as loaded say it, and the text need not be read again.
bool AnyBeyondAscii(Lanes lanes) { return (lanes & kLaneTops) != 0; }

// A text of 4 to 8 bytes, as two loads of four bytes that overlap where it is shorter
// than eight: the lanes past the text are NUL.
bool CaseFourToEight(char* text, std::size_t size, bool commas_as_blanks) {
  Lanes word_start = kFirstByteTop;
  const int last = LastFourShift(size);
  Lanes lanes = Lanes{LoadFour(text)} << kFirstFourShift | Lanes{LoadFour(text + size - 4)} << last;
  const bool beyond = AnyBeyondAscii(lanes);
  lanes = CaseLanes(lanes, commas_as_blanks, word_start);
  StoreFour(static_cast<std::uint32_t>(lanes >> last), text + size - 4);
  StoreFour(static_cast<std::uint32_t>(lanes >> kFirstFourShift), text);
  return beyond;
}

// Whether the byte ends a word, so that the next one starts one.
bool EndsWord(char byte, bool commas_as_blanks) {
  return byte == ' ' || byte == '\'' || (commas_as_blanks && byte == ',');
}

// A text of 1 to 3 bytes: its first, middle and last byte, which are the same byte
// where the text is shorter.
bool CaseOneToThree(char* text, std::size_t size, bool commas_as_blanks) {
  const auto shift = [](std::size_t i) {
    return static_cast<int>(8 * (kLittleEndian ? i : 7 - i));
  };
  const std::size_t middle = size / 2;
  const std::size_t last = size - 1;
  Lanes lanes = Lanes{static_cast<unsigned char>(text[0])} << shift(0) |
                Lanes{static_cast<unsigned char>(text[middle])} << shift(middle) |
                Lanes{static_cast<unsigned char>(text[last])} << shift(last);
  Lanes word_start = kFirstByteTop;
  const bool beyond = AnyBeyondAscii(lanes);
  lanes = CaseLanes(lanes, commas_as_blanks, word_start);
  text[last] = static_cast<char>(lanes >> shift(last));
  text[middle] = static_cast<char>(lanes >> shift(middle));
  text[0] = static_cast<char>(lanes >> shift(0));
  return beyond;
}

bool CaseAsciiWords(std::span<char> text, bool commas_as_blanks) {
  char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size == 0) return false;
  if (size < 4) return CaseOneToThree(bytes, size, commas_as_blanks);
  if (size <= 8) return CaseFourToEight(bytes, size, commas_as_blanks);
  // The last eight bytes, read before anything is written: where eight do not divide the
  // text they overlap the eight before, and a byte cased twice comes out as cased once,
  // since the byte before it tells the same either way whether a word starts.
  const std::size_t tail = size - sizeof(Lanes);
  const Lanes last_eight = LoadLanes(bytes + tail);
  Lanes tail_start = EndsWord(bytes[tail - 1], commas_as_blanks) ? kFirstByteTop : 0;
  Lanes word_start = kFirstByteTop;  // the text's first byte starts a word
  Lanes seen = last_eight;
  for (std::size_t at = 0; at + sizeof(Lanes) <= size; at += sizeof(Lanes)) {
    const Lanes lanes = LoadLanes(bytes + at);
    seen |= lanes;
    StoreLanes(CaseLanes(lanes, commas_as_blanks, word_start), bytes + at);
  }
  // Where eight divide the text, its last eight are cased already.
  if (size % sizeof(Lanes) != 0)
    StoreLanes(CaseLanes(last_eight, commas_as_blanks, tail_start), bytes + tail);
  return AnyBeyondAscii(seen);
}

// The code page 437 letters beyond ASCII that have two forms, once the ASCII letters are
// cased and the commas blanked: the byte before each tells whether it starts a word.
void CaseCodePageLetters(std::span<char> text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) continue;
    const bool starts = i == 0 || text[i - 1] == ' ' || text[i - 1] == '\'';
    text[i] = starts ? Cp437Upper(text[i]) : Cp437Lower(text[i]);
  }
}

void CaseWords(std::span<char> text, bool commas_as_blanks) {
  // Most names and towns are plain ASCII, which the first pass has cased whole.
  if (CaseAsciiWords(text, commas_as_blanks)) CaseCodePageLetters(text);
}

}  // namespace

void NameCase(std::span<char> text) { CaseWords(text, false); }

void NameCaseCommasAsBlanks(std::span<char> text) { CaseWords(text, true); }

}  // namespace natalgen::dos
