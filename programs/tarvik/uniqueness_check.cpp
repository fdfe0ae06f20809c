#include "programs/tarvik/uniqueness_check.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "generator/uniqueness_table.h"
#include "sequence/console.h"

// How one pass works. A strand and its reverse complement form a class, named
// by the smaller of their two keys. The pool is scanned twice:
//  1. count the windows of every class, and note the classes in the order of
//     their first window;
//  2. for the classes that form a group (two windows or more, or one
//     self-complementary window), collect the windows into one flat array:
//     each group owns a slice; windows of the strand that occurred first fill
//     it from the front, windows of its reverse complement from the back.
// Groups are then written in the order of their first window. This gives the
// groups, rows and frequencies of counting every strand on its own and
// pairing it with its complement afterwards, at a cost linear in the pool.

namespace {

// 2-bit code of a letter: c 1, g 2, t 3, anything else 0.
struct LetterCodes {
    unsigned char code[256];
    LetterCodes() {
        for (int i = 0; i < 256; ++i) code[i] = 0;
        code['c'] = code['C'] = 1;
        code['g'] = code['G'] = 2;
        code['t'] = code['T'] = 3;
    }
};
const LetterCodes kCodes;

// The key of the reverse complement of the strand with key `key` and
// length nb, for strands of a, c, g and t.
uint32_t ComplementKey(uint32_t key, uint32_t nb) {
    uint32_t result = 0;
    for (uint32_t i = 0; i < nb; ++i) {
        result = (result << 2) | (3u - (key & 3u));
        key >>= 2;
    }
    return result;
}

// Value of a class that forms no group.
const uint32_t kNoGroup = 0xFFFFFFFFu;

// Class key -> a 32-bit value (first the window count, then the group number
// + 1 or kNoGroup). A plain array indexed by the key where 4^n_b is small
// against the pool, an open-addressing hash table above that. Both are
// allocated zeroed by calloc, so pages that no key reaches cost nothing.
class ClassTable {
public:
    ClassTable(uint32_t nb, uint64_t windows) {
        const uint64_t keys = uint64_t(1) << (2 * nb);
        if (nb <= 11 || keys <= 4 * windows) {
            m_direct = static_cast<uint32_t*>(std::calloc(keys, sizeof(uint32_t)));
            if (m_direct == nullptr) throw std::bad_alloc();
            return;
        }
        // At most one entry per window; kept at most three quarters full.
        uint64_t capacity = 1024;
        m_bits = 10;
        while (3 * capacity < 4 * windows) {
            capacity <<= 1;
            ++m_bits;
        }
        m_mask = capacity - 1;
        m_slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
        if (m_slots == nullptr) throw std::bad_alloc();
    }
    ~ClassTable() {
        std::free(m_direct);
        std::free(m_slots);
    }
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

    // The value of `key`, inserted as 0 when the key is new. The value of a
    // present key is never 0, so an empty slot is one whose value is 0.
    uint32_t& At(uint32_t key) {
        if (m_direct != nullptr) return m_direct[key];
        uint64_t i = Home(key);
        for (;;) {
            Slot& slot = m_slots[i];
            if (slot.value == 0 || slot.key == key) {
                slot.key = key;
                return slot.value;
            }
            i = (i + 1) & m_mask;
        }
    }

    void Prefetch(uint32_t key) const {
#if defined(__GNUC__)
        if (m_direct != nullptr) {
            __builtin_prefetch(m_direct + key);
        } else {
            __builtin_prefetch(m_slots + Home(key));
        }
#else
        (void)key;
#endif
    }

private:
    struct Slot {
        uint32_t key;
        uint32_t value;
    };
    uint64_t Home(uint32_t key) const {
        return (uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (64 - m_bits);
    }

    uint32_t* m_direct = nullptr;
    Slot* m_slots = nullptr;
    uint64_t m_mask = 0;
    unsigned m_bits = 0;
};

// A group's slice of the occurrence array: [offset, next group's offset).
struct Group {
    uint32_t offset;
    uint32_t front;  // windows of the first strand, from the front
    uint32_t back;   // windows of its reverse complement, from the back
    uint32_t key;    // key of the first strand
};

// Calls visit(key, complementKey, sequence, position) for every window of
// length nb in pool order. Keys ahead are prefetched from the table.
template <typename Visit>
void ForEachWindow(const std::vector<Sequence>& pool, uint32_t nb, const ClassTable& table,
                   Visit visit) {
    const uint32_t mask = nb == 16 ? 0xFFFFFFFFu : (uint32_t(1) << (2 * nb)) - 1;
    const unsigned top = nb == 0 ? 0 : 2 * (nb - 1);
    const uint32_t ahead = 8;
    for (uint32_t k = 0; k < pool.size(); ++k) {
        const std::string& letters = pool[k].bases;
        const size_t length = letters.size();
        if (length < nb) continue;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(letters.data());
        const uint32_t last = static_cast<uint32_t>(length - nb);
        uint32_t key = BaseStrandKey(pool[k].SubSequence(0, nb));
        uint32_t complement = ComplementKey(key, nb);
        // The key `ahead` windows further on, for prefetching.
        uint32_t probe = key;
        uint32_t probeComplement = complement;
        for (uint32_t j = 0; j < ahead && j < last; ++j) {
            const uint32_t c = kCodes.code[p[j + nb]];
            probe = ((probe << 2) | c) & mask;
            if (nb != 0) probeComplement = (probeComplement >> 2) | ((3u - c) << top);
        }
        for (uint32_t j = 0;; ++j) {
            if (j + ahead < last) {
                const uint32_t c = kCodes.code[p[j + ahead + nb]];
                probe = ((probe << 2) | c) & mask;
                if (nb != 0) probeComplement = (probeComplement >> 2) | ((3u - c) << top);
                table.Prefetch(std::min(probe, probeComplement));
            }
            visit(key, complement, k, j);
            if (j == last) break;
            if (nb != 0) {
                const uint32_t c = kCodes.code[p[j + nb]];
                key = ((key << 2) | c) & mask;
                complement = (complement >> 2) | ((3u - c) << top);
            }
        }
    }
}

void AnalyzePass(const std::vector<Sequence>& pool, uint32_t nb, UniquenessTableWriter& table) {
    uint64_t windows = 0;
    for (const Sequence& s : pool) {
        if (s.bases.size() >= nb) windows += s.bases.size() - nb + 1;
    }
    if (windows == 0) return;
    ClassTable classes(nb, windows);

    // 1. Count, and note the classes in order of first occurrence.
    std::vector<uint32_t> order;
    ForEachWindow(pool, nb, classes, [&](uint32_t key, uint32_t complement, uint32_t, uint32_t) {
        uint32_t& count = classes.At(std::min(key, complement));
        if (count++ == 0) order.push_back(std::min(key, complement));
    });

    // Give every class that forms a group its slice, in order.
    std::vector<Group> groups;
    uint32_t total = 0;
    for (uint32_t name : order) {
        uint32_t& value = classes.At(name);
        const bool self = name == ComplementKey(name, nb);
        if (value >= 2 || self) {
            groups.push_back(Group{total, 0, 0, 0});
            total += value;
            value = static_cast<uint32_t>(groups.size());
        } else {
            value = kNoGroup;
        }
    }
    std::vector<uint32_t>().swap(order);
    if (groups.empty()) return;
    groups.push_back(Group{total, 0, 0, 0});

    // 2. Collect the windows of every group.
    std::vector<UniquenessOccurrence> rows(total);
    ForEachWindow(pool, nb, classes, [&](uint32_t key, uint32_t complement, uint32_t k, uint32_t j) {
        const uint32_t value = classes.At(std::min(key, complement));
        if (value == kNoGroup) return;
        Group& g = groups[value - 1];
        if (g.front == 0) g.key = key;  // the first window of the group is its strand's
        if (key == g.key) {
            rows[g.offset + g.front++] = UniquenessOccurrence{k, j};
        } else {
            const uint32_t end = groups[value].offset;
            rows[end - 1 - g.back++] = UniquenessOccurrence{k, j};
        }
    });

    // Write the groups in order of first occurrence.
    static const Sequence dna(0);
    char strand[16];
    char complement[16];
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        const Group& g = groups[i];
        const uint32_t end = groups[i + 1].offset;
        const UniquenessOccurrence& first = rows[g.offset];
        // The strand as written at its first occurrence, case kept, and its
        // reverse complement.
        const char* letters = pool[first.sequence].bases.data() + first.position;
        for (uint32_t n = 0; n < nb; ++n) {
            strand[n] = letters[n];
            complement[nb - 1 - n] = dna.ComplementBase(letters[n]);
        }
        const bool self = g.key == ComplementKey(g.key, nb);
        std::reverse(rows.begin() + (end - g.back), rows.begin() + end);
        table.WriteGroup(nb, strand, complement, end - g.offset, self, &rows[g.offset], g.front,
                         &rows[end - g.back], g.back);
    }
}

}  // namespace

uint32_t BaseStrandKey(const Sequence& strand) {
    uint32_t key = 0;
    for (char c : strand.bases) key = 4 * key + kCodes.code[static_cast<unsigned char>(c)];
    return key;
}

void AnalyzeUniqueness(const std::vector<std::string>& ids, const std::vector<Sequence>& pool,
                       std::FILE* out, const uint32_t& lower, const uint32_t& upper,
                       const bool& separate, const bool& rtf) {
    if (upper < lower || lower > 16 || upper > 16) {
        PrintError("AnalyzeUniqueness(): Invalid parameters!", nullptr);
        return;
    }
    UniquenessTableWriter table(out, pool, ids, rtf, separate);
    table.WriteProlog();
    table.WriteHeader();
    for (uint32_t nb = lower; nb <= upper; ++nb) AnalyzePass(pool, nb, table);
    table.WriteEnd();
    table.Flush();
}
