#include "generator/base_strand_tables.h"

uint32_t ReverseComplementCode(uint32_t code, uint32_t n) {
    // Complement every digit (d -> 3 - d is the bitwise NOT of two bits), then
    // reverse the order of the 16 two-bit digits of the word and keep the top n.
    uint32_t x = ~code;
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
    x = ((x >> 8) & 0x00FF00FFu) | ((x & 0x00FF00FFu) << 8);
    x = (x >> 16) | (x << 16);
    // n = 0 would shift by 32; the empty strand is its own complement.
    return n == 0 ? 0u : x >> (32u - 2u * n);
}

void BaseStrandComplements::Reset(uint32_t n) {
    m_nLength = n;
    m_nCount = 1u << (2u * n);
}

void BaseStrandSuccessors::Reset(uint32_t n) {
    const uint32_t count = 1u << (2u * n);
    for (uint32_t b = 0; b < 4; ++b) m_rows[b] = BaseStrandSuccessorRow(b, count - 1u, count);
}

void BaseStrandSuccessors::Clear() {
    for (uint32_t b = 0; b < 4; ++b) m_rows[b] = BaseStrandSuccessorRow();
}

void NodeFlags::Assign(uint32_t count) {
    m_words.assign((static_cast<uint64_t>(count) + 63u) / 64u, 0u);
    m_nCount = count;
}

void NodeFlags::Resize(uint32_t count) {
    if (count < m_nCount) {
        m_words.resize((static_cast<uint64_t>(count) + 63u) / 64u);
        // Keep the bits past the end clear, so that growing again yields false.
        if (count % 64u != 0) m_words.back() &= (uint64_t(1) << (count % 64u)) - 1u;
    } else {
        m_words.resize((static_cast<uint64_t>(count) + 63u) / 64u, 0u);
    }
    m_nCount = count;
}

uint64_t NodeFlags::Count() const {
    uint64_t total = 0;
    for (uint64_t word : m_words) total += static_cast<uint64_t>(__builtin_popcountll(word));
    return total;
}
