#include "programs/tarvik/uniqueness_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "generator/base_strand_tables.h"
#include "generator/uniqueness_table.h"
#include "sequence/base_codes.h"
#include "sequence/console.h"

// How one pass works. A strand and its reverse complement form a class, named
// by the smaller of their two keys. An occurrence is known by the place of
// its first letter (PoolText below numbers the letters of the pool).
//  1. Count the windows of every class, and note the classes in the order of
//     their first window. (Where the counts live in a hash table, a first
//     scan with a bit filter keeps out of it the many classes that occur only
//     once.)
//  2. Give every class that forms a group (two windows or more, or one
//     self-complementary window) a slice of the occurrence array, the slices
//     in order of first occurrence. Only these occurrences are ever stored,
//     one number each; when they would take more than the chunk size, the
//     groups are taken in runs (chunks) of consecutive slices, each collected
//     by its own scan of the pool and written before the next.
//  3. Scan the pool again and store the place of every window of a group of
//     the chunk in its slice, marked with whether it is the class's smaller
//     key or the other one. Then write the groups in order: for each, the
//     occurrences marked like its first one (its strand), then the others
//     (the reverse complement).
// This gives the groups, rows and frequencies of counting every strand on its
// own and pairing it with its complement afterwards, at a cost linear in the
// pool and the report.

namespace {

// The complement of every letter in a DNA sequence, as Sequence gives it.
struct ComplementLetters {
    char letter[256];
    ComplementLetters() {
        const Sequence dna(0);
        for (int i = 0; i < 256; ++i) letter[i] = dna.ComplementBase(static_cast<char>(i));
    }
};
const ComplementLetters kComplements;

// Windows looked at together: their table lines are fetched before any of
// them is used.
const size_t kBatch = 128;

// Rows whose letters are fetched ahead of the one being written.
const size_t kAhead = 16;

uint64_t Spread(uint32_t key) { return uint64_t(key) * 0x9E3779B97F4A7C15ull; }

void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

void PrefetchForWrite(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

uint32_t KeyOf(const char* letters, uint32_t nb) {
    uint32_t key = 0;
    for (uint32_t n = 0; n < nb; ++n) {
        key = (key << 2) | BaseDigit(letters[n]);
    }
    return key;
}

bool SelfComplementary(uint32_t key, uint32_t nb) { return key == ReverseComplementCode(key, nb); }

// A zero-filled array for the large tables that a pass reads and writes at
// random. On Linux it asks for large pages: with small ones, most of those
// look-ups would also miss the address translation cache.
template <typename T>
class LargeArray {
public:
    explicit LargeArray(size_t count) : m_count(count) {
        if (count == 0) return;
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
        const size_t bytes = count * sizeof(T);
#if defined(__linux__)
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        madvise(memory, bytes, MADV_HUGEPAGE);  // a request only; small pages work too
        m_data = static_cast<T*>(memory);
#else
        m_data = static_cast<T*>(std::calloc(count, sizeof(T)));
        if (m_data == nullptr) throw std::bad_alloc();
#endif
    }
    ~LargeArray() {
        if (m_data == nullptr) return;
#if defined(__linux__)
        munmap(m_data, m_count * sizeof(T));
#else
        std::free(m_data);
#endif
    }
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }

private:
    T* m_data = nullptr;
    size_t m_count;
};

// Index: the unsigned type of places, counts and slice positions, uint32_t
// for pools below 2^31 letters, uint64_t above.

// Class key -> a value (first the window count, then the end of the class's
// slice, counting down while it is filled, or kNoGroup). Where 4^n_b is small
// against the pool, a plain array indexed by the key holds every class
// (zero-filled by the system, so pages that no key reaches cost nothing).
// Above that, an open-addressing hash table holds only the classes inserted
// as candidates.
template <typename Index>
class ClassTable {
public:
    static const Index kNoGroup = std::numeric_limits<Index>::max();

    ClassTable(uint32_t nb, uint64_t windows) {
        const uint64_t keys = uint64_t(1) << (2 * nb);
        if (nb <= 11 || keys <= 4 * windows) {
            m_vecDirect.reset(new LargeArray<Index>(static_cast<size_t>(keys)));
            m_direct = m_vecDirect->data();
        } else {
            Resize(1024);
        }
    }
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

    bool Direct() const { return m_direct != nullptr; }
    // Hash mode: the number of classes inserted.
    uint64_t Size() const { return m_size; }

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
    Index* Find(uint32_t key) {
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
        Index value;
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

    std::unique_ptr<LargeArray<Index>> m_vecDirect;
    Index* m_direct = nullptr;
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

// The places of the pool's letters: every letter has one, in pool order.
// Where the pool allows it, sequence k has the slot of places from k * 2^s
// on, 2^s being at least the longest sequence and its length's field, so
// that a place tells its sequence and position at once: the slot holds the
// sequence's length and then its letters, copied into one array, so that a
// row's length and letters are found without a look-up and take as few
// cache lines as they can. Otherwise the sequences follow one another as one
// text, and a place is traced back to its sequence through buckets of about
// one sequence's length each.
template <typename Index>
class PoolText {
public:
    // limit: the first place that cannot be used.
    PoolText(const std::vector<Sequence>& pool, uint64_t limit) {
        uint64_t longest = 0;
        uint64_t letters = 0;
        for (const Sequence& s : pool) {
            longest = std::max<uint64_t>(longest, s.bases.size());
            letters += s.bases.size();
        }
        unsigned stride = 0;
        while (stride < 63 && (uint64_t(1) << stride) < longest + kHead) ++stride;
        // The last place used lies below pool.size() << stride; and the places
        // between the sequences must not take much more room than the
        // letters themselves (one long sequence among short ones).
        const uint64_t places = uint64_t(pool.size()) << stride;
        m_strided = uint64_t(pool.size()) <= (limit >> stride) &&
                    places / 2 <= letters + (uint64_t(1) << 20);
        if (m_strided) {
            m_shift = stride;
            m_text.reset(new LargeArray<char>(static_cast<size_t>(places)));
            for (size_t k = 0; k < pool.size(); ++k) {
                const std::string& bases = pool[k].bases;
                const Index length = static_cast<Index>(bases.size());
                std::memcpy(&(*m_text)[k << stride], &length, kHead);
                if (length != 0) std::memcpy(&(*m_text)[(k << stride) + kHead], bases.data(), length);
            }
            return;
        }
        m_spans.reset(new LargeArray<Span>(pool.size() + 1));
        Index place = 0;
        for (size_t k = 0; k < pool.size(); ++k) {
            const std::string& bases = pool[k].bases;
            (*m_spans)[k] = Span{place, static_cast<Index>(bases.size()), bases.data()};
            place += static_cast<Index>(bases.size());
        }
        (*m_spans)[pool.size()] = Span{place, 0, nullptr};
        const uint64_t average = pool.empty() ? 1 : std::max<uint64_t>(1, letters / pool.size());
        m_shift = 0;
        while (m_shift < 40 && (uint64_t(2) << m_shift) <= average) ++m_shift;
        const size_t buckets = static_cast<size_t>(letters >> m_shift) + 2;
        m_vecBucket.resize(buckets);
        Index k = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const uint64_t first = uint64_t(b) << m_shift;
            while (k < pool.size() && (*m_spans)[k + 1].start <= first) ++k;
            m_vecBucket[b] = k;
        }
    }

    Index Start(size_t k) const {
        return m_strided ? static_cast<Index>((Index(k) << m_shift) + kHead) : (*m_spans)[k].start;
    }
    const char* Letters(size_t k) const {
        return m_strided ? m_text->data() + (k << m_shift) + kHead : (*m_spans)[k].letters;
    }
    size_t Length(size_t k) const {
        if (!m_strided) return static_cast<size_t>((*m_spans)[k].length);
        Index length;
        std::memcpy(&length, m_text->data() + (k << m_shift), kHead);
        return static_cast<size_t>(length);
    }

    // The sequence that holds the letter at `place`: the last one starting
    // at or before it (empty sequences start where the next one does).
    size_t SequenceAt(Index place) const {
        if (m_strided) return static_cast<size_t>(place >> m_shift);
        const LargeArray<Span>& spans = *m_spans;
        const size_t b = static_cast<size_t>(place >> m_shift);
        size_t low = m_vecBucket[b];
        size_t high = m_vecBucket[b + 1];
        while (low < high) {
            const size_t middle = low + (high - low + 1) / 2;
            if (spans[middle].start <= place) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        return low;
    }

    // The steps of a look-up, each fetched ahead of the next.
    void PrefetchBucket(Index place) const {
        if (!m_strided) Prefetch(&m_vecBucket[place >> m_shift]);
    }
    void PrefetchSpan(Index place) const {
        if (m_strided) return;
        const Span* span = &(*m_spans)[m_vecBucket[place >> m_shift]];
        Prefetch(span);
        Prefetch(span + 1);
    }
    void PrefetchLetters(Index place) const {
        if (m_strided) {
            // The slot from its start: the length's field and the letters.
            const char* slot = m_text->data() + ((place >> m_shift) << m_shift);
            const size_t size = std::min<size_t>(size_t(1) << m_shift, 256);
            for (size_t at = 0; at < size; at += 64) Prefetch(slot + at);
            return;
        }
        const size_t k = SequenceAt(place);
        const char* letters = Letters(k);
        const size_t length = Length(k);
        for (size_t at = 0; at < length && at < 256; at += 64) Prefetch(letters + at);
    }

private:
    // The field of a slot that holds the sequence's length.
    static const size_t kHead = sizeof(Index);
    struct Span {
        Index start;
        Index length;
        const char* letters;
    };
    bool m_strided = false;
    // Strided: log2 of the stride; else log2 of a bucket's length.
    unsigned m_shift = 0;
    // Strided: the slots.
    std::unique_ptr<LargeArray<char>> m_text;
    // One text: every sequence's place, length and letters, then the end of
    // the text; bucket b holds the sequence with place b << m_shift.
    std::unique_ptr<LargeArray<Span>> m_spans;
    std::vector<Index> m_vecBucket;
};

// Windows of the pool taken together: the class of each, whether its key is
// the larger of the two (the class is named by the complement's key) or both
// are the same (a self-complementary window), and its place.
template <typename Index>
struct WindowBatch {
    uint32_t name[kBatch];
    bool larger[kBatch];
    bool self[kBatch];
    Index place[kBatch];
    Index* value[kBatch];  // for the caller's stages
    size_t size = 0;
};

// Hands every run of up to kBatch windows of length nb (at least 1), in pool
// order, through three stages, each a batch behind the one before, so that
// what one stage asks the memory for has arrived when the next one needs
// it: first(batch), then second(batch), then visit(batch).
template <typename Index, typename First, typename Second, typename Visit>
void ForEachBatch(const std::vector<Sequence>& pool, const PoolText<Index>& text, uint32_t nb,
                  First first, Second second, Visit visit) {
    const uint32_t mask = nb == 16 ? 0xFFFFFFFFu : (uint32_t(1) << (2 * nb)) - 1;
    const unsigned top = 2 * (nb - 1);
    WindowBatch<Index> ring[3];
    size_t filled = 0;
    // Batch f has just been filled: it enters the first stage, the one
    // before it the second, and the one before that is visited.
    auto advance = [&]() {
        first(ring[filled % 3]);
        if (filled >= 1) second(ring[(filled - 1) % 3]);
        if (filled >= 2) visit(ring[(filled - 2) % 3]);
        ++filled;
        ring[filled % 3].size = 0;
    };
    WindowBatch<Index>* batch = &ring[0];
    for (size_t k = 0; k < pool.size(); ++k) {
        const std::string& letters = pool[k].bases;
        const size_t length = letters.size();
        if (length < nb) continue;
        const char* p = letters.data();
        const Index start = text.Start(k);
        uint32_t key = 0;
        uint32_t complement = 0;
        for (size_t j = 0; j < length; ++j) {
            const uint32_t c = BaseDigit(p[j]);
            key = ((key << 2) | c) & mask;
            complement = (complement >> 2) | (ComplementCode(c) << top);
            if (j + 1 < nb) continue;
            const size_t i = batch->size++;
            batch->name[i] = std::min(key, complement);
            batch->larger[i] = key > complement;
            batch->self[i] = key == complement;
            batch->place[i] = start + static_cast<Index>(j + 1 - nb);
            if (batch->size == kBatch) {
                advance();
                batch = &ring[filled % 3];
            }
        }
    }
    if (batch->size != 0) advance();
    if (filled >= 1) second(ring[(filled - 1) % 3]);
    if (filled >= 2) visit(ring[(filled - 2) % 3]);
    if (filled >= 1) visit(ring[(filled - 1) % 3]);
}

template <typename Index>
void NoStage(WindowBatch<Index>&) {}

// Place of an occurrence in the low bits; the top bit says that the window's
// key is the larger of its class's two.
template <typename Index>
struct Occurrence {
    static const Index kLarger = Index(1) << (sizeof(Index) * 8 - 1);
    static Index Place(Index row) { return row & ~kLarger; }
};

// The first group starting after `from` and before `limit` in the bit set of
// group starts, or limit.
template <typename Index>
Index NextGroupStart(const std::vector<uint64_t>& starts, Index from, Index limit) {
    Index at = from + 1;
    while (at < limit) {
        const uint64_t word = starts[static_cast<size_t>(at >> 6)] >> (at & 63);
        if (word != 0) {
            at += static_cast<Index>(__builtin_ctzll(word));
            return std::min(at, limit);
        }
        at = (at | 63) + 1;
    }
    return limit;
}

template <typename Index>
void AnalyzePass(const std::vector<Sequence>& pool, const PoolText<Index>& text, uint32_t nb,
                 uint64_t chunkBytes, UniquenessTableWriter& table) {
    typedef Occurrence<Index> Row;
    const Index kNoGroup = ClassTable<Index>::kNoGroup;
    uint64_t windows = 0;
    for (const Sequence& s : pool) {
        if (s.bases.size() >= nb) windows += s.bases.size() - nb + 1;
    }
    if (windows == 0) return;
    ClassTable<Index> classes(nb, windows);

    if (!classes.Direct()) {
        // Only classes that may occur twice need an exact count, and the
        // self-complementary ones, which form a group alone.
        SeenFilter seen(windows);
        ForEachBatch(
            pool, text, nb,
            [&](WindowBatch<Index>& batch) {
                for (size_t i = 0; i < batch.size; ++i) seen.Prefetch(batch.name[i]);
            },
            NoStage<Index>,
            [&](WindowBatch<Index>& batch) {
                for (size_t i = 0; i < batch.size; ++i) {
                    const uint32_t name = batch.name[i];
                    if (seen.TestAndSet(name) || batch.self[i]) classes.Insert(name);
                }
            });
    }

    // 1. Count, and note the classes in order of first occurrence.
    // (The reservation is bounded, so that a huge pool does not claim more
    // address space than it will use.)
    std::vector<uint32_t> order;
    const uint64_t classBound =
        classes.Direct() ? ((uint64_t(1) << (2 * nb)) + (uint64_t(1) << nb)) / 2 : classes.Size();
    order.reserve(static_cast<size_t>(std::min({windows, classBound, uint64_t(1) << 24})));
    ForEachBatch(
        pool, text, nb,
        [&](WindowBatch<Index>& batch) {
            for (size_t i = 0; i < batch.size; ++i) classes.Prefetch(batch.name[i]);
        },
        NoStage<Index>,
        [&](WindowBatch<Index>& batch) {
            for (size_t i = 0; i < batch.size; ++i) {
                Index* count = classes.Find(batch.name[i]);
                if (count != nullptr && (*count)++ == 0) order.push_back(batch.name[i]);
            }
        });

    // 2. Slices in order of first occurrence, and the chunks that they form.
    // A class's value becomes the end of its slice; the slice is filled from
    // there downwards, so the value always tells which chunk it belongs to.
    const Index chunkRows =
        static_cast<Index>(std::max<uint64_t>(1, std::min<uint64_t>(chunkBytes / sizeof(Index), kNoGroup)));
    std::vector<Index> chunkEnds;
    std::vector<uint64_t> groupStarts;
    Index total = 0;
    Index chunkStart = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + 16 < order.size()) classes.Prefetch(order[i + 16]);
        const uint32_t name = order[i];
        Index& value = *classes.Find(name);
        if (value < 2 && !SelfComplementary(name, nb)) {
            value = kNoGroup;
            continue;
        }
        if (total > chunkStart && (value > chunkRows || total - chunkStart > chunkRows - value)) {
            chunkEnds.push_back(total);
            chunkStart = total;
        }
        const size_t word = static_cast<size_t>(total >> 6);
        if (word >= groupStarts.size()) groupStarts.resize(word + 1, 0);
        groupStarts[word] |= uint64_t(1) << (total & 63);
        total += value;
        value = total;
    }
    std::vector<uint32_t>().swap(order);
    if (total == 0) return;
    // Every place below the total can be looked up.
    groupStarts.resize(static_cast<size_t>(total >> 6) + 1, 0);
    chunkEnds.push_back(total);
    Index largest = 0;
    Index low = 0;
    for (const Index end : chunkEnds) {
        largest = std::max<Index>(largest, end - low);
        low = end;
    }
    LargeArray<Index> rows(static_cast<size_t>(largest));

    char strand[16];
    char complement[16];
    low = 0;
    for (const Index high : chunkEnds) {
        // 3. Collect the occurrences of the chunk's groups: a class belongs
        // to the chunk while its value lies in (low, high].
        ForEachBatch(
            pool, text, nb,
            [&](WindowBatch<Index>& batch) {
                for (size_t i = 0; i < batch.size; ++i) classes.Prefetch(batch.name[i]);
            },
            [&](WindowBatch<Index>& batch) {
                for (size_t i = 0; i < batch.size; ++i) {
                    Index* value = classes.Find(batch.name[i]);
                    batch.value[i] = value;
                    if (value != nullptr && *value > low && *value <= high) {
                        PrefetchForWrite(&rows[static_cast<size_t>(*value - 1 - low)]);
                    }
                }
            },
            [&](WindowBatch<Index>& batch) {
                for (size_t i = 0; i < batch.size; ++i) {
                    Index* value = batch.value[i];
                    if (value == nullptr || *value <= low || *value > high) continue;
                    --*value;
                    rows[static_cast<size_t>(*value - low)] =
                        batch.place[i] | (batch.larger[i] ? Row::kLarger : 0);
                }
            });

        // Slices were filled downwards: turn each into pool order.
        const Index count = high - low;
        for (Index s = 0; s < count;) {
            const Index e = NextGroupStart(groupStarts, low + s, high) - low;
            std::reverse(rows.data() + static_cast<size_t>(s), rows.data() + static_cast<size_t>(e));
            s = e;
        }

        // 4. Write the chunk's groups, fetching the letters of the rows a few
        // rows ahead of the one being written.
        size_t bucketAhead = 0;
        size_t spanAhead = 0;
        size_t lettersAhead = 0;
        auto write = [&](size_t r, bool other) {
            const size_t last = static_cast<size_t>(count);
            for (; bucketAhead < std::min(last, r + 3 * kAhead); ++bucketAhead)
                text.PrefetchBucket(Row::Place(rows[bucketAhead]));
            for (; spanAhead < std::min(last, r + 2 * kAhead); ++spanAhead)
                text.PrefetchSpan(Row::Place(rows[spanAhead]));
            for (; lettersAhead < std::min(last, r + kAhead); ++lettersAhead)
                text.PrefetchLetters(Row::Place(rows[lettersAhead]));
            const Index place = Row::Place(rows[r]);
            const size_t k = text.SequenceAt(place);
            table.WriteRow(other, k, place - text.Start(k), text.Letters(k), text.Length(k));
        };
        for (Index s = 0; s < count;) {
            const Index e = NextGroupStart(groupStarts, low + s, high) - low;
            // The strand as written at its first occurrence, case kept, and
            // its reverse complement.
            const Index firstRow = rows[static_cast<size_t>(s)];
            const Index firstPlace = Row::Place(firstRow);
            const size_t k = text.SequenceAt(firstPlace);
            const char* letters = text.Letters(k) + (firstPlace - text.Start(k));
            for (uint32_t n = 0; n < nb; ++n) {
                strand[n] = letters[n];
                complement[nb - 1 - n] =
                    kComplements.letter[static_cast<unsigned char>(letters[n])];
            }
            const bool self = SelfComplementary(KeyOf(letters, nb), nb);
            const Index firstSide = firstRow & Row::kLarger;
            table.BeginGroup(nb, strand, complement, e - s, self);
            for (Index r = s; r < e; ++r) {
                if ((rows[static_cast<size_t>(r)] & Row::kLarger) == firstSide) write(r, false);
            }
            if (!self) {
                for (Index r = s; r < e; ++r) {
                    if ((rows[static_cast<size_t>(r)] & Row::kLarger) != firstSide) write(r, true);
                }
            }
            table.EndGroup();
            s = e;
        }
        low = high;
    }
}

// n_b 0: every sequence of length L has L + 1 empty windows, all of the one
// self-complementary empty strand.
void WriteEmptyStrands(const std::vector<Sequence>& pool, UniquenessTableWriter& table) {
    uint64_t windows = 0;
    for (const Sequence& s : pool) windows += s.bases.size() + 1;
    if (windows == 0) return;
    table.BeginGroup(0, "", "", windows, true);
    for (size_t k = 0; k < pool.size(); ++k) {
        const std::string& letters = pool[k].bases;
        for (size_t j = 0; j <= letters.size(); ++j) {
            table.WriteRow(false, k, j, letters.data(), letters.size());
        }
    }
    table.EndGroup();
}

template <typename Index>
void AnalyzePasses(const std::vector<Sequence>& pool, uint32_t lower, uint32_t upper,
                   uint64_t placeLimit, uint64_t chunkBytes, UniquenessTableWriter& table) {
    const PoolText<Index> text(pool, placeLimit);
    for (uint32_t nb = lower; nb <= upper; ++nb) {
        if (nb == 0) {
            WriteEmptyStrands(pool, table);
        } else {
            AnalyzePass<Index>(pool, text, nb, chunkBytes, table);
        }
    }
}

}  // namespace

bool AnalyzeUniqueness(const std::vector<std::string>& ids, const std::vector<Sequence>& pool,
                       std::FILE* out, const uint32_t& lower, const uint32_t& upper,
                       const bool& separate, const bool& rtf,
                       const UniquenessCheckLimits& limits) {
    if (upper < lower || lower > 16 || upper > 16) {
        PrintError("AnalyzeUniqueness(): Invalid parameters!", nullptr);
        return false;
    }
    UniquenessTableWriter table(out, pool, ids, rtf, separate);
    table.WriteProlog();
    table.WriteHeader();
    // Places and counts in 32 bits (one of them marks a row's key) while the
    // pool allows it.
    uint64_t letters = 0;
    for (const Sequence& s : pool) letters += s.bases.size();
    const uint64_t narrow = std::min(limits.narrowPlaces, uint64_t(1) << 31);
    if (letters < narrow && pool.size() < narrow) {
        AnalyzePasses<uint32_t>(pool, lower, upper, narrow, limits.chunkBytes, table);
    } else {
        AnalyzePasses<uint64_t>(pool, lower, upper, uint64_t(1) << 62, limits.chunkBytes, table);
    }
    table.WriteEnd();
    table.Flush();
    return true;
}
