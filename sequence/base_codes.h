// The 2-bit code of the bases, a 0, c 1, g 2, t 3 (in either case), the
// code of the complementary base, and the lower-casing of letters. Tables
// over every byte, built at compile time, so that the hot loops that read
// them (tarvik's report, the L-tuple measures, the base-strand codes) keep
// them inline.
#ifndef SEQUENCE_BASE_CODES_H
#define SEQUENCE_BASE_CODES_H

#include <cstdint>
#include <string>

namespace base_codes {

// The code of every byte that is no base (u, IUPAC wildcards, anything else).
constexpr uint8_t kNoBase = 4;

// The letters of the codes 0 to 3.
constexpr char kLetters[4] = {'a', 'c', 'g', 't'};

struct ByteTable {
    uint8_t of[256];
};

constexpr ByteTable MakeCodes() {
    ByteTable table{};
    for (int c = 0; c < 256; ++c) table.of[c] = kNoBase;
    for (uint8_t code = 0; code < 4; ++code) {
        const int letter = static_cast<unsigned char>(kLetters[code]);
        table.of[letter] = code;
        table.of[letter - 'a' + 'A'] = code;
    }
    return table;
}

// The standard lower-casing of the "C" locale (the programs never change
// the locale): A to Z become a to z, every other byte stays.
constexpr ByteTable MakeLower() {
    ByteTable table{};
    for (int c = 0; c < 256; ++c) {
        table.of[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return table;
}

// The codes with every byte that is no base read as a (0).
constexpr ByteTable MakeDigits() {
    ByteTable table = MakeCodes();
    for (uint8_t& code : table.of) code &= 3u;
    return table;
}

constexpr ByteTable kCodes = MakeCodes();
constexpr ByteTable kDigits = MakeDigits();
constexpr ByteTable kLower = MakeLower();

}  // namespace base_codes

// The code of a letter: 0 to 3 for a, c, g, t in either case, kNoBase for
// every other letter.
inline uint32_t BaseCode(char c) { return base_codes::kCodes.of[static_cast<unsigned char>(c)]; }

// The code of a letter where every letter that is no base counts as a.
inline uint32_t BaseDigit(char c) { return base_codes::kDigits.of[static_cast<unsigned char>(c)]; }

// The base of a letter, or -1 for a letter that is none of a, c, g, t.
inline int32_t BaseOfLetter(char c) {
    const uint32_t code = BaseCode(c);
    return code == base_codes::kNoBase ? -1 : static_cast<int32_t>(code);
}

inline bool IsConcreteLetter(char c) { return BaseCode(c) != base_codes::kNoBase; }

inline bool IsConcreteText(const std::string& text) {
    for (char c : text) {
        if (!IsConcreteLetter(c)) return false;
    }
    return true;
}

// The code of the complementary base (a-t, c-g).
inline uint32_t ComplementCode(uint32_t code) { return 3u - code; }

// The lower-case letter of the code 0 to 3.
inline char LetterOfCode(uint32_t code) { return base_codes::kLetters[code & 3u]; }

inline char LowerLetter(char c) {
    return static_cast<char>(base_codes::kLower.of[static_cast<unsigned char>(c)]);
}

#endif
