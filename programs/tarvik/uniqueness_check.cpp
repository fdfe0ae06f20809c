#include "programs/tarvik/uniqueness_check.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "generator/base_strand_tables.h"
#include "generator/mvl_generator.h"
#include "generator/uniqueness_table.h"
#include "sequence/console.h"

// How one pass works. A strand and its reverse complement form a class, named
// by the smaller of their two keys. The pool is scanned twice (three times
// where the counts live in a hash table: a first scan with a bit filter keeps
// out of the table the many classes that occur only once):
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

// The complement of every letter in a DNA sequence, as Sequence gives it.
struct ComplementLetters {
    char letter[256];
    ComplementLetters() {
        const Sequence dna(0);
        for (int i = 0; i < 256; ++i) letter[i] = dna.ComplementBase(static_cast<char>(i));
    }
};
const ComplementLetters kComplements;

// Value of a class that forms no group.
const uint32_t kNoGroup = 0xFFFFFFFFu;

uint64_t Spread(uint32_t key) { return uint64_t(key) * 0x9E3779B97F4A7C15ull; }

void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Class key -> a 32-bit value (first the window count, then the group number
// + 1 or kNoGroup). Where 4^n_b is small against the pool, a plain array
// indexed by the key holds every class (allocated zeroed by calloc, so pages
// that no key reaches cost nothing). Above that, an open-addressing hash
// table holds only the classes inserted as candidates.
class ClassTable {
public:
    ClassTable(uint32_t nb, uint64_t windows) {
        const uint64_t keys = uint64_t(1) << (2 * nb);
        if (nb <= 11 || keys <= 4 * windows) {
            m_direct = static_cast<uint32_t*>(std::calloc(keys, sizeof(uint32_t)));
            if (m_direct == nullptr) throw std::bad_alloc();
        } else {
            Resize(1024);
        }
    }
    ~ClassTable() { std::free(m_direct); }
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

    bool Direct() const { return m_direct != nullptr; }

    // Hash mode: adds the class with value 0 unless it is there already.
    void Insert(uint32_t key) {
        uint64_t i = Home(key);
        while (m_vecSlots[i].key != kEmpty) {
            if (m_vecSlots[i].key == key) return;
            i = (i + 1) & m_mask;
        }
        m_vecSlots[i] = Slot{key, 0};
        if (2 * ++m_size > m_vecSlots.size()) Resize(2 * m_vecSlots.size());
    }

    // The value of a class; null when the hash table does not hold it.
    uint32_t* Find(uint32_t key) {
        if (m_direct != nullptr) return m_direct + key;
        uint64_t i = Home(key);
        for (;;) {
            Slot& slot = m_vecSlots[i];
            if (slot.key == key) return &slot.value;
            if (slot.key == kEmpty) return nullptr;
            i = (i + 1) & m_mask;
        }
    }

    void Prefetch(uint32_t key) const {
        if (m_direct != nullptr) {
            ::Prefetch(m_direct + key);
        } else {
            ::Prefetch(m_vecSlots.data() + Home(key));
        }
    }

private:
    struct Slot {
        uint32_t key;
        uint32_t value;
    };
    // No class is named by this key: the class of all-t strands of length
    // 16 is named by the key of its complement, all a, which is 0.
    static const uint32_t kEmpty = 0xFFFFFFFFu;

    uint64_t Home(uint32_t key) const { return Spread(key) >> m_shift; }

    void Resize(uint64_t capacity) {
        std::vector<Slot> old;
        old.swap(m_vecSlots);
        m_vecSlots.assign(capacity, Slot{kEmpty, 0});
        m_mask = capacity - 1;
        m_shift = 64;
        for (uint64_t c = capacity; c > 1; c >>= 1) --m_shift;
        m_size = 0;
        for (const Slot& slot : old) {
            if (slot.key == kEmpty) continue;
            uint64_t i = Home(slot.key);
            while (m_vecSlots[i].key != kEmpty) i = (i + 1) & m_mask;
            m_vecSlots[i] = slot;
            ++m_size;
        }
    }

    uint32_t* m_direct = nullptr;
    std::vector<Slot> m_vecSlots;
    uint64_t m_mask = 0;
    unsigned m_shift = 64;
    uint64_t m_size = 0;
};

// One bit per hashed class: set once a class has been met. A class met when
// its bit is set already has been met before, or shares the bit with another
// class; either way it becomes a candidate for the exact count.
class SeenFilter {
public:
    explicit SeenFilter(uint64_t windows) {
        uint64_t bits = uint64_t(1) << 16;
        while (bits < 8 * windows) bits <<= 1;
        m_vecWords.assign(bits / 64, 0);
        m_shift = 64;
        for (uint64_t b = bits; b > 1; b >>= 1) --m_shift;
    }
    bool TestAndSet(uint32_t key) {
        const uint64_t bit = Spread(key) >> m_shift;
        uint64_t& word = m_vecWords[bit >> 6];
        const uint64_t mask = uint64_t(1) << (bit & 63);
        const bool seen = (word & mask) != 0;
        word |= mask;
        return seen;
    }
    void Prefetch(uint32_t key) const { ::Prefetch(&m_vecWords[(Spread(key) >> m_shift) >> 6]); }

private:
    std::vector<uint64_t> m_vecWords;
    unsigned m_shift = 64;
};

// A group's slice of the occurrence array: [offset, next group's offset).
struct Group {
    uint32_t offset;
    uint32_t front;  // windows of the first strand, from the front
    uint32_t back;   // windows of its reverse complement, from the back
    uint32_t key;    // key of the first strand
};

// Calls visit(key, complementKey, sequence, position) for every window of
// length nb in pool order, and prefetch(class) for the window some steps
// ahead, so that table lines arrive before they are needed.
template <typename Fetch, typename Visit>
void ForEachWindow(const std::vector<Sequence>& pool, uint32_t nb, Fetch prefetch, Visit visit) {
    const uint32_t mask = nb == 16 ? 0xFFFFFFFFu : (uint32_t(1) << (2 * nb)) - 1;
    const unsigned top = nb == 0 ? 0 : 2 * (nb - 1);
    const uint32_t ahead = 24;
    for (uint32_t k = 0; k < pool.size(); ++k) {
        const std::string& letters = pool[k].bases;
        const size_t length = letters.size();
        if (length < nb) continue;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(letters.data());
        const uint32_t last = static_cast<uint32_t>(length - nb);
        uint32_t key = MVLGenerator::EncodeBaseStrand(pool[k].SubSequence(0, nb));
        uint32_t complement = ReverseComplementCode(key, nb);
        // The keys of the window `ahead` steps further on.
        uint32_t probe = key;
        uint32_t probeComplement = complement;
        for (uint32_t j = 0; j < ahead && j < last; ++j) {
            const uint32_t c = kCodes.code[p[j + nb]];
            probe = ((probe << 2) | c) & mask;
            if (nb != 0) probeComplement = (probeComplement >> 2) | ((3u - c) << top);
            prefetch(std::min(probe, probeComplement));
        }
        for (uint32_t j = 0;; ++j) {
            if (j + ahead < last) {
                const uint32_t c = kCodes.code[p[j + ahead + nb]];
                probe = ((probe << 2) | c) & mask;
                if (nb != 0) probeComplement = (probeComplement >> 2) | ((3u - c) << top);
                prefetch(std::min(probe, probeComplement));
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
    auto fetchClass = [&classes](uint32_t name) { classes.Prefetch(name); };

    if (!classes.Direct()) {
        // Only classes that may occur twice need an exact count, and the
        // self-complementary ones, which form a group alone.
        SeenFilter seen(windows);
        ForEachWindow(
            pool, nb, [&seen](uint32_t name) { seen.Prefetch(name); },
            [&](uint32_t key, uint32_t complement, uint32_t, uint32_t) {
                const uint32_t name = std::min(key, complement);
                if (seen.TestAndSet(name) || key == complement) classes.Insert(name);
            });
    }

    // 1. Count, and note the classes in order of first occurrence. The
    // reservations cost only the pages that are used.
    std::vector<uint32_t> order;
    order.reserve(windows);
    ForEachWindow(pool, nb, fetchClass,
                  [&](uint32_t key, uint32_t complement, uint32_t, uint32_t) {
                      const uint32_t name = std::min(key, complement);
                      uint32_t* count = classes.Find(name);
                      if (count != nullptr && (*count)++ == 0) order.push_back(name);
                  });

    // Give every class that forms a group its slice, in order.
    std::vector<Group> groups;
    groups.reserve(order.size() + 1);
    uint32_t total = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + 16 < order.size()) classes.Prefetch(order[i + 16]);
        const uint32_t name = order[i];
        uint32_t& value = *classes.Find(name);
        const bool self = name == ReverseComplementCode(name, nb);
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
    ForEachWindow(pool, nb, fetchClass,
                  [&](uint32_t key, uint32_t complement, uint32_t k, uint32_t j) {
                      const uint32_t* value = classes.Find(std::min(key, complement));
                      if (value == nullptr || *value == kNoGroup) return;
                      Group& g = groups[*value - 1];
                      // The first window of a group is one of its strand's.
                      if (g.front == 0) g.key = key;
                      if (key == g.key) {
                          rows[g.offset + g.front++] = UniquenessOccurrence{k, j};
                      } else {
                          const uint32_t end = groups[*value].offset;
                          rows[end - 1 - g.back++] = UniquenessOccurrence{k, j};
                      }
                  });

    // Write the groups in order of first occurrence.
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
            complement[nb - 1 - n] = kComplements.letter[static_cast<unsigned char>(letters[n])];
        }
        const bool self = g.key == ReverseComplementCode(g.key, nb);
        std::reverse(rows.begin() + (end - g.back), rows.begin() + end);
        table.WriteGroup(nb, strand, complement, end - g.offset, self, &rows[g.offset], g.front,
                         &rows[end - g.back], g.back);
    }
}

}  // namespace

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
