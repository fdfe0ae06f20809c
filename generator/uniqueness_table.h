// The table of reappearing base strands, in its text and RTF forms.
//
// One writer serves every report that lists base strands occurring more than
// once in a pool (a strand counted together with its reverse complement):
// tarvik's check of a plain pool and MVLGenerator::AnalyzeUniqueness, which
// the sequence-pool report calls. The callers count; the writer only formats.
//
// How to call it:
//
//     UniquenessTableWriter table(out, pool, labels, rtf, separate);
//     table.WriteProlog();            // RTF only; skip it when the caller
//                                     // writes its own prolog (pool report)
//     table.WriteHeader();            // header, then a separator with -s
//     for every n_b, for every group in order of first occurrence:
//         table.WriteGroup(nb, strand, complement, frequency, self,
//                          strandRows, strandCount, complementRows, complementCount);
//     table.WriteEnd();               // RTF only; same remark as the prolog
//     table.Flush();                  // or let the destructor do it
//
// - `pool` is the list the occurrences point into: row (sequence k, position j)
//   writes pool[k] in the Sequence column, and in RTF the n_b letters from j
//   between "\cf1 " and "\cf2 ".
// - `labels` empty: the Seq-No column holds the sequence number k; otherwise
//   it holds labels[k] as it stands (no RTF escaping). A k beyond the end of a
//   non-empty label list falls back to the number.
// - WriteGroup writes one row per entry of strandRows (strand text, self-comp
//   "yes" when self, else "no"), then one row per entry of complementRows
//   (complement text, self-comp "no"), then the group separator when
//   separate is set. `strand` and `complement` point to n_b letters each
//   (the complement is the reverse complement of the strand text, as
//   Sequence::ReverseComplement gives it); pass complementCount 0 for a
//   self-complementary strand. The caller decides which groups exist and
//   their frequency; nothing is checked here.
// - Output is collected in one large buffer and handed to `out` with fwrite
//   when the buffer fills, on Flush() and in the destructor. Flush() before
//   writing to `out` yourself (fprintf and the like), so that bytes stay in
//   order. Flush() returns false when `out` reported a write error.
// - The writer keeps references to `pool` and `labels`; both must outlive it.
#ifndef GENERATOR_UNIQUENESS_TABLE_H
#define GENERATOR_UNIQUENESS_TABLE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sequence/sequence.h"

// The RTF frame of a report: the font and colour tables (\cf1 red, \cf2 black)
// with the font size, and the closing paragraph. Reports that write their own
// lines before the table (the sequence-pool report) write these themselves.
extern const char kRtfReportProlog[];  // three lines, each ending in "\n"
extern const char kRtfReportEnd[];     // "\par }\n"

// One occurrence of a base strand: sequence number and 0-based start.
struct UniquenessOccurrence {
    uint32_t sequence;
    uint32_t position;
};

class UniquenessTableWriter {
public:
    UniquenessTableWriter(std::FILE* out, const std::vector<Sequence>& pool,
                          const std::vector<std::string>& labels, bool rtf, bool separate);
    // The writer keeps references: temporaries would dangle.
    UniquenessTableWriter(std::FILE* out, std::vector<Sequence>&& pool,
                          const std::vector<std::string>& labels, bool rtf, bool separate) = delete;
    UniquenessTableWriter(std::FILE* out, const std::vector<Sequence>& pool,
                          std::vector<std::string>&& labels, bool rtf, bool separate) = delete;
    ~UniquenessTableWriter();
    UniquenessTableWriter(const UniquenessTableWriter&) = delete;
    UniquenessTableWriter& operator=(const UniquenessTableWriter&) = delete;

    // kRtfReportProlog in RTF; nothing in text form.
    void WriteProlog();
    // "Length ... self-comp" once, followed by the group separator when
    // separate is set.
    void WriteHeader();
    // The rows of one group and, when separate is set, the separator behind it.
    void WriteGroup(uint32_t nb, const char* strand, const char* complement, uint32_t frequency,
                    bool selfComplementary, const UniquenessOccurrence* strandRows,
                    size_t strandCount, const UniquenessOccurrence* complementRows,
                    size_t complementCount);
    // kRtfReportEnd in RTF; nothing in text form.
    void WriteEnd();
    // Hands the buffered bytes to the stream (no fflush). False after a write error.
    bool Flush();

private:
    void WriteRow(uint32_t nb, const char* strand, uint32_t frequency,
                  const UniquenessOccurrence& row, bool selfComp);
    // Makes room for `length` more bytes; false when they cannot fit even in
    // an empty buffer, so that the caller writes piece by piece.
    bool Reserve(size_t length);
    void Append(const char* text, size_t length);
    void AppendText(const char* text);
    // Unchecked forms, after Reserve() said yes.
    void Put(const char* text, size_t length);
    void PutNumber(uint32_t value);

    std::FILE* m_out;
    const std::vector<Sequence>& m_vecPool;
    const std::vector<std::string>& m_vecLabels;
    bool m_rtf;
    bool m_separate;
    bool m_failed;
    std::vector<char> m_vecBuffer;
    size_t m_used;
};

#endif
