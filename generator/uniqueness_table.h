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
//         table.BeginGroup(nb, strand, complement, frequency, self);
//         table.WriteRow(false, ...) for every occurrence of the strand,
//         table.WriteRow(true, ...) for every occurrence of its complement;
//         table.EndGroup();           // the separator with -s
//       (or table.WriteGroup(...) with both lists of occurrences at once)
//     table.WriteEnd();               // RTF only; same remark as the prolog
//     table.Flush();                  // or let the destructor do it
//
// - `pool` is the list the occurrences point into: row (sequence k, position j)
//   writes pool[k] in the Sequence column, and in RTF the n_b letters from j
//   between "\cf1 " and "\cf2 ".
// - `labels` empty: the Seq-No column holds the sequence number k; otherwise
//   it holds labels[k]. A k beyond the end of a non-empty label list falls
//   back to the number.
// - In RTF every {, } and \ of the input's text (labels, strands, sequences)
//   is written with a backslash before it, so that it stays text; the text
//   form writes every byte as it stands.
// - BeginGroup builds the fixed part of the group's rows once (length, strand
//   text, frequency); each row then copies it, the Seq-No and Pos fields and
//   the sequence's letters straight into the output buffer. Strand rows say
//   self-comp "yes" when the group is self-complementary, complement rows
//   always "no". `strand` and `complement` point to n_b letters each (the
//   complement is the reverse complement of the strand text, as
//   Sequence::ReverseComplement gives it). The caller decides which groups
//   exist and their frequency; nothing is checked here.
// - Output is collected in a buffer that stays in the processor's cache and
//   handed to `out` with fwrite when it fills, on Flush() and in the
//   destructor. Flush() before writing to `out` yourself (fprintf and the
//   like), so that bytes stay in order. Flush() returns false when `out`
//   reported a write error.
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

// Copies `length` bytes of text to `out` with a backslash before every {, }
// and \, so that RTF shows them as text; returns the end of what it wrote
// (at most 2 * length bytes).
char* CopyRtfEscaped(char* out, const char* text, size_t length);
// The same as a string.
std::string RtfEscaped(const std::string& text);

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

    // Starts a group: n_b, the strand text and its reverse complement
    // (n_b letters each), the group's frequency and whether the strand is its
    // own reverse complement (such a group has strand rows only).
    void BeginGroup(uint32_t nb, const char* strand, const char* complement, uint64_t frequency,
                    bool selfComplementary);
    // One row of the current group: an occurrence of its strand (complement
    // false) or of the reverse complement (true) at `position` of sequence
    // `sequence`, whose letters are letters[0, length) (pool[sequence]'s,
    // handed in so that callers that hold them need no second look-up).
    void WriteRow(bool complement, uint64_t sequence, uint64_t position, const char* letters,
                  size_t length);
    void WriteRow(bool complement, const UniquenessOccurrence& row);
    // Ends the group: the separator when separate is set.
    void EndGroup();

    // A whole group: one row per entry of strandRows, then one per entry of
    // complementRows (pass complementCount 0 for a self-complementary strand),
    // then the separator when separate is set.
    void WriteGroup(uint32_t nb, const char* strand, const char* complement, uint64_t frequency,
                    bool selfComplementary, const UniquenessOccurrence* strandRows,
                    size_t strandCount, const UniquenessOccurrence* complementRows,
                    size_t complementCount);
    // kRtfReportEnd in RTF; nothing in text form.
    void WriteEnd();
    // Hands the buffered bytes to the stream (no fflush). False after a write error.
    bool Flush();

private:
    // The row through Append, piece by piece, when it does not fit the buffer.
    // The fixed part of the current group's rows: length, strand, frequency
    // and their column separators.
    struct FixedPart {
        std::vector<char> text;  // at least one block long (see the writer)
        size_t length = 0;
    };
    void WriteLongRow(const FixedPart& fixed, uint64_t sequence, uint64_t position,
                      const char* letters, size_t length, bool escapeLetters, bool yes);
    // Makes room for `length` more bytes; false when they cannot fit even in
    // an empty buffer, so that the caller writes piece by piece.
    bool Reserve(size_t length);
    void Append(const char* text, size_t length);
    void AppendText(const char* text);
    // Text of the input: escaped in RTF, as it stands otherwise.
    void AppendInputText(const char* text, size_t length);
    // Whether pool[sequence]'s letters need RTF escaping.
    bool EscapeLetters(uint64_t sequence) const;

    std::FILE* m_out;
    const std::vector<Sequence>& m_vecPool;
    const std::vector<std::string>& m_vecLabels;
    bool m_rtf;
    bool m_separate;
    bool m_failed;
    std::vector<char> m_vecBuffer;
    size_t m_used;
    // RTF only: 1 for every pool entry whose letters hold {, } or \.
    std::vector<unsigned char> m_vecEscapeEntry;
    // The current group: its n_b, whether it is self-complementary, and the
    // fixed start of its strand rows and of its complement rows.
    uint32_t m_nb;
    bool m_self;
    FixedPart m_strandFixed;
    FixedPart m_complementFixed;
};

#endif
