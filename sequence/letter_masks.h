// Bit masks of a text, one per distinct letter: bit j of the mask of letter c
// is set when the text has c at position j. They drive the bit-parallel
// measures: match counts over every shift (homology, H-measure), the edit
// distance and the longest common subsequence.
#ifndef SEQUENCE_LETTER_MASKS_H
#define SEQUENCE_LETTER_MASKS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LetterMasks {
public:
    LetterMasks();
    explicit LetterMasks(const std::string& text);

    // Rebuilds the masks for a text; letters are taken byte for byte, so a
    // caller that wants case ignored passes a lower-cased text.
    void Assign(const std::string& text);

    uint32_t Length() const { return m_length; }
    // Words of one mask that hold letters (the mask has one more, zero word).
    size_t Words() const { return m_words; }
    // The mask of a letter; a letter that does not occur has the zero mask.
    const uint64_t* Mask(unsigned char letter) const {
        return m_vecBits.data() + static_cast<size_t>(m_slot[letter]) * (m_words + 1);
    }
    bool Has(unsigned char letter) const { return m_slot[letter] != 0; }
    // The distinct letters, in order of first occurrence.
    const std::vector<unsigned char>& Letters() const { return m_vecLetters; }

private:
    uint32_t m_length;
    size_t m_words;
    uint16_t m_slot[256];  // 0: absent (the zero mask), else 1 + index in m_vecLetters
    std::vector<unsigned char> m_vecLetters;
    std::vector<uint64_t> m_vecBits;  // (letters + 1) masks of m_words + 1 words
};

// The number of positions j at which letter j of a equals letter j + offset
// of b (offset may be negative), over the positions where both exist.
uint32_t ShiftMatchCount(const LetterMasks& a, const LetterMasks& b, int64_t offset);

// The largest ShiftMatchCount over every offset at which a and b overlap by
// at least one letter; 0 when either is empty.
uint32_t MaxShiftMatches(const LetterMasks& a, const LetterMasks& b);

// The length of the longest run of consecutive positions at which a and b
// agree under one offset: their longest common piece.
uint32_t LongestCommonRun(const LetterMasks& a, const LetterMasks& b);

#endif
