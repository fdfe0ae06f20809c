// Read-only views of the successor and complement relations of the graph of
// base strands of length n. Both are pure functions of the code, so they are
// computed on access instead of being stored (which would take 20 bytes a node,
// hundreds of megabytes at n = 12). A view is empty (size 0) until the graph is
// built; indexing an empty view is not allowed.
#ifndef GENERATOR_BASE_STRAND_TABLES_H
#define GENERATOR_BASE_STRAND_TABLES_H

#include <cstdint>
#include <vector>

// Code of the reverse complement of a base strand of length n (at most 16):
// the base-4 digits in reverse order, each digit d replaced by 3 - d.
uint32_t ReverseComplementCode(uint32_t code, uint32_t n);

// m_vecComplement[v]: the code of the reverse complement of v.
class BaseStrandComplements {
public:
    BaseStrandComplements() : m_nLength(0), m_nCount(0) {}
    // n below 16; the view then has 4^n entries.
    void Reset(uint32_t n);
    void Clear() { m_nLength = 0; m_nCount = 0; }
    uint32_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    uint32_t operator[](uint32_t code) const { return ReverseComplementCode(code, m_nLength); }

private:
    uint32_t m_nLength;
    uint32_t m_nCount;
};

// One row of m_vecSuccessor: the successors of every node by one base b.
class BaseStrandSuccessorRow {
public:
    BaseStrandSuccessorRow() : m_nBase(0), m_nMask(0), m_nCount(0) {}
    BaseStrandSuccessorRow(uint32_t base, uint32_t mask, uint32_t count)
        : m_nBase(base), m_nMask(mask), m_nCount(count) {}
    uint32_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    // ((4 v) mod 4^n) + b: drop the first base of v, append b.
    uint32_t operator[](uint32_t code) const { return ((code << 2) & m_nMask) | m_nBase; }

private:
    uint32_t m_nBase;
    uint32_t m_nMask;
    uint32_t m_nCount;
};

// m_vecSuccessor[b][v] for the bases b = 0 (a), 1 (c), 2 (g), 3 (t).
class BaseStrandSuccessors {
public:
    BaseStrandSuccessors() {}
    // n below 16.
    void Reset(uint32_t n);
    void Clear();
    uint32_t size() const { return 4; }
    const BaseStrandSuccessorRow& operator[](uint32_t base) const { return m_rows[base]; }

private:
    BaseStrandSuccessorRow m_rows[4];
};

// One flag per node, kept as a bit set (4^n bits: 2 MB at n = 12).
class NodeFlags {
public:
    NodeFlags() : m_nCount(0) {}
    uint32_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    bool operator[](uint32_t node) const { return (m_words[node >> 6] >> (node & 63u)) & 1u; }
    void Set(uint32_t node) { m_words[node >> 6] |= uint64_t(1) << (node & 63u); }
    void Reset(uint32_t node) { m_words[node >> 6] &= ~(uint64_t(1) << (node & 63u)); }
    // count flags, all false; the old content is dropped.
    void Assign(uint32_t count);
    // count flags; existing flags keep their value, new ones are false.
    void Resize(uint32_t count);
    // Number of flags set.
    uint64_t Count() const;
    bool operator==(const NodeFlags& other) const {
        return m_nCount == other.m_nCount && m_words == other.m_words;
    }

private:
    std::vector<uint64_t> m_words;
    uint32_t m_nCount;
};

#endif
