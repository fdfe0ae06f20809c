// The sequence-pool report: the declared sequences, every junction strand
// (the letters around a junction from which the base strands spanning it are
// cut) with a label naming the sequences it runs through, then the table of
// base strands of length n_b that reappear in that pool.
//
// n_b outside 1 to 16:
// - n_b 0 and 1: a junction strand holds n_b - 1 letters of each side, that
//   is none; its line shows the label with an empty strand. The outer name of
//   a label is left out only when the context holds at least two letters
//   whose origins differ, so these labels name every sequence of the path.
// - n_b below 0: no junction strands at all; the declared sequences and the
//   heading are written, then the analysis refuses the length.
// - n_b above 16: everything but the table is written, then the analysis
//   refuses the length.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "compiler/mvl_compiler.h"
#include "generator/uniqueness_table.h"

namespace {

// Restores the generator's pool pointers and closes a file the report opened,
// also when the analysis throws: the generator must not keep pointers into the
// report's own lists.
class ReportScope {
public:
    explicit ReportScope(MVLGenerator& generator)
        : m_generator(generator),
          m_pPool(generator.m_pPool),
          m_pBaseOrigins(generator.m_pBaseOrigins),
          m_pOwnFile(nullptr) {}
    ~ReportScope() {
        m_generator.m_pPool = m_pPool;
        m_generator.m_pBaseOrigins = m_pBaseOrigins;
        if (m_pOwnFile != nullptr) std::fclose(m_pOwnFile);
    }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

    void OwnFile(FILE* file) { m_pOwnFile = file; }

private:
    MVLGenerator& m_generator;
    std::vector<Sequence>* m_pPool;
    const std::vector<std::vector<uint32_t>>* m_pBaseOrigins;
    FILE* m_pOwnFile;
};

// What a kept junction line costs against the report's limit beside its
// letters, label and origins: the entry's own bookkeeping.
const uint64_t kLineUnits = 16;

// The size of a design as its report meets it: the sequences, the letters
// of their names and the entries of their relations.
uint64_t DesignUnits(const MVLDescription& description) {
    uint64_t units = 0;
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    for (uint32_t i = 0; i < count; ++i) {
        units += 1 + description.GetSequenceName(i).size();
        for (const MVLDescription::IdList* relation :
             {description.GetPredecessors(i), description.GetSuccessors(i),
              description.Get5EndPartners(i), description.Get3EndPartners(i)}) {
            if (relation != nullptr) units += relation->size();
        }
    }
    return units;
}

// Ends an RTF report that a failure interrupts (a refused n_b, for one), so
// that what was written is a whole document; the error line follows it.
class RtfEndOnFailure {
public:
    RtfEndOnFailure(FILE* out, bool rtf)
        : m_out(out), m_rtf(rtf), m_nExceptions(std::uncaught_exceptions()) {}
    ~RtfEndOnFailure() {
        if (m_rtf && std::uncaught_exceptions() > m_nExceptions) std::fputs(kRtfReportEnd, m_out);
    }
    RtfEndOnFailure(const RtfEndOnFailure&) = delete;
    RtfEndOnFailure& operator=(const RtfEndOnFailure&) = delete;

private:
    FILE* m_out;
    bool m_rtf;
    int m_nExceptions;
};

// The entries of the analysis pool: the numbered lines that hold at least one
// base strand. A shorter line takes no part in the table (whose rows name an
// entry by its label and letters, never by its number), so it is written and
// dropped; a design whose short linkers fan out then holds no more than one
// enumeration at a time however long its report.
struct AnalysisPool {
    std::vector<Sequence> sequences;
    std::vector<std::string> labels;
    std::vector<std::vector<uint32_t>> origins;
    size_t lines = 0;  // lines written, kept or not
};

}  // namespace

void MVLCompiler::WriteReappearingBaseStrands(const MVLDescription& description, FILE* out) {
    const MVLDescription& own = Description("WriteReappearingBaseStrands");
    if (&own != &description) {
        throw std::string("MVLCompiler::WriteReappearingBaseStrands(): Invalid description!");
    }

    const bool rtf = m_options.IsRtf();
    const bool separate = m_options.IsSeparateGroups();

    ReportScope scope(m_generator);
    // One limit for the junction lines the report keeps for its table, which
    // is what it holds beside the enumeration in hand (bounded on its own).
    ContextWork work = {0, kReportBudget + kReportBudgetPerDesignUnit * DesignUnits(description)};
    if (out == nullptr) {
        out = std::fopen(rtf ? "ReappearingBaseStrands.rtf" : "ReappearingBaseStrands.txt", "w");
        if (out == nullptr) return;
        scope.OwnFile(out);
    }
    const char* const lineEnd = rtf ? "\\par\n" : "\n";

    if (rtf) std::fputs(kRtfReportProlog, out);
    const RtfEndOnFailure rtfEnd(out, rtf);
    std::fputs(rtf ? "Sequence pool:\\par\n"
                     "==============\\par\n"
                     "/ marks a complementary sequence,\\par\n"
                     "- marks a junction between two sequences.\\par\\par\n"
                   : "Sequence pool:\n"
                     "==============\n"
                     "/ marks a complementary sequence,\n"
                     "- marks a junction between two sequences.\n\n",
               out);

    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    auto name = [&](uint32_t node) {
        return node < count ? description.GetSequenceName(node)
                            : "/" + description.GetSequenceName(node - count);
    };
    auto mask = [&](uint32_t id) {
        const SequenceProperties& record = *description.m_vecSequenceDecls[id];
        return record.HasSeqMask() ? record.m_seqMask.bases : std::string();
    };

    const int32_t nb = BaseStrandLength();
    // The shortest line with a base strand. The analysis refuses an n_b
    // below 0 or above 16 before it reads the pool, so then none is kept.
    const bool analysed = nb >= 0 && nb <= 16;
    const size_t shortestKept = analysed ? static_cast<size_t>(nb) : 0;

    AnalysisPool pool;
    // In RTF, names and letters are text: their {, } and \ are escaped.
    // Returns the units the line holds from now on (0 when it is dropped).
    auto writeLine = [&](std::string label, std::string strand,
                         std::vector<uint32_t> origins) -> uint64_t {
        std::fprintf(out, "Seq %zu = %s = %s%s", pool.lines++,
                     (rtf ? RtfEscaped(label) : label).c_str(),
                     (rtf ? RtfEscaped(strand) : strand).c_str(), lineEnd);
        if (!analysed || strand.size() < shortestKept) return 0;
        const uint64_t units = kLineUnits + label.size() + strand.size() + origins.size();
        pool.sequences.emplace_back(strand, 0);
        pool.labels.push_back(std::move(label));
        pool.origins.push_back(std::move(origins));
        return units;
    };

    for (uint32_t i = 0; i < count; ++i) {
        const std::string m = mask(i);
        writeLine(name(i), m, std::vector<uint32_t>(m.size(), i));
    }

    if (nb >= 0) {
        const size_t nbLetters = static_cast<size_t>(nb);
        // Letters a junction strand takes from each side.
        const size_t side = nbLetters > 0 ? nbLetters - 1 : 0;

        // A context C of n_b letters loses its outer letter; the outer
        // sequence of its path is left out of the label when it supplied
        // only that letter.
        auto line5 = [&](uint32_t u, const Sequence& context, const IdPath& path,
                         const Origins& origins) {
            const std::string& c = context.bases;
            const std::string m = mask(u);
            const bool full = nbLetters > 0 && c.size() == nbLetters;
            const size_t skip = full ? 1 : 0;
            std::string strand = c.substr(skip);
            // The origins of the letters kept: the last ones, past the 2N fill.
            std::vector<uint32_t> strandOrigins(origins.end() - (c.size() - skip), origins.end());
            const size_t fromMask = std::min(side, m.size());
            strand += m.substr(0, fromMask);
            strandOrigins.insert(strandOrigins.end(), fromMask, u);

            const bool dropOuter =
                full && origins.size() >= 2 && origins[0] != origins[1] && path.size() >= 2;
            std::string label;
            for (size_t k = dropOuter ? 1 : 0; k < path.size(); ++k) label += name(path[k]) + " - ";
            label += name(u);
            return writeLine(std::move(label), std::move(strand), std::move(strandOrigins));
        };

        auto line3 = [&](uint32_t u, const Sequence& context, const IdPath& path,
                         const Origins& origins) {
            const std::string& c = context.bases;
            const std::string m = mask(u);
            const size_t fromMask = std::min(side, m.size());
            std::string strand = m.substr(m.size() - fromMask);
            std::vector<uint32_t> strandOrigins(fromMask, u);
            const size_t fromContext = std::min(side, c.size());
            strand += c.substr(0, fromContext);
            strandOrigins.insert(strandOrigins.end(), origins.begin(),
                                 origins.begin() + fromContext);

            const size_t o = origins.size();
            const bool full = nbLetters > 0 && c.size() == nbLetters;
            const bool dropOuter =
                full && o >= 2 && origins[o - 1] != origins[o - 2] && path.size() >= 2;
            std::string label = name(u);
            const size_t names = dropOuter ? path.size() - 1 : path.size();
            for (size_t k = 0; k < names; ++k) label += " - " + name(path[k]);
            return writeLine(std::move(label), std::move(strand), std::move(strandOrigins));
        };

        for (uint32_t u = 0; u < count; ++u) {
            for (const JunctionSide& side : JunctionSides(u)) {
                if (side.neighbours == nullptr) continue;
                std::vector<IdPath> paths;
                std::vector<Origins> origins;
                for (const uint32_t x : *side.neighbours) {
                    const std::vector<Sequence> contexts =
                        (this->*side.contexts)(x, &paths, &origins);
                    for (size_t k = 0; k < contexts.size(); ++k) {
                        const uint64_t kept = side.fivePrime
                                                  ? line5(u, contexts[k], paths[k], origins[k])
                                                  : line3(u, contexts[k], paths[k], origins[k]);
                        SpendContextWork(work, side.method, kept);
                    }
                }
            }
        }
    }

    if (rtf) {
        std::fprintf(out, "\\par\\par Base strands (n_b = %d)\\par\n", nb);
        std::fputs("========================\\par\\par\n", out);
    } else {
        std::fprintf(out, "\n\nBase strands (n_b = %d)\n", nb);
        std::fputs("========================\n\n", out);
    }

    m_generator.SetPool(&pool.sequences);
    m_generator.SetSequenceCount(static_cast<int32_t>(count));
    m_generator.SetBaseOrigins(&pool.origins);
    // A negative n_b reads as a number above 16, which the analysis refuses.
    const uint32_t length = static_cast<uint32_t>(nb);
    std::pair<uint32_t, uint32_t> counts(0, 0);
    m_generator.AnalyzeUniqueness(counts, pool.labels, out, length, length, separate, rtf);

    if (rtf) std::fputs(kRtfReportEnd, out);
}
