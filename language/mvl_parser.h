// The parser of the Morvel design language: an LALR(1) machine generated from
// mvl_grammar.y that pulls tokens from its embedded MVLLexer, recovers from
// syntax errors through error productions, and fills an MVLDescription through
// the actions below.
//
// A program holds one parser for one parse; tests and fuzz runs build a fresh
// description and a fresh parser each time.
#ifndef LANGUAGE_MVL_PARSER_H
#define LANGUAGE_MVL_PARSER_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "language/mvl_description.h"
#include "language/mvl_lexer.h"
#include "language/properties.h"

class MVLParser {
public:
    // Actions refuse to let the description grow beyond this many bytes (a
    // rough count of the names, records and mask letters that the description
    // and the texts in hand hold) plus kGrowthPerInputCharacter for every
    // character read: name ranges, clones and mask references can otherwise
    // make a small file exhaust memory. Texts and lists that are freed, or
    // whose letters move into the description, are paid back.
    static constexpr uint64_t kMaxDesignSize = uint64_t(1) << 27;
    static constexpr uint64_t kGrowthPerInputCharacter = 64;

    // The six switches of a pool.
    enum Switch { kNoShorties, kNoGGG, kNoAuG, kNoGUG, kNoUUG, kNoFraying };

    // Parses `input` (standard input when null) into `description`.
    explicit MVLParser(MVLDescription& description, std::istream* input = nullptr);
    virtual ~MVLParser();
    MVLParser(const MVLParser&) = delete;
    MVLParser& operator=(const MVLParser&) = delete;

    // Parses the input to its end: 0 when it was accepted, 1 when the parse
    // was aborted, 2 when the parser's stacks would exceed 10000 entries.
    // Results 1 and 2 can come without any diagnostic.
    int yyparse();
    // True when no diagnostic was written since construction.
    bool Succeeded() const { return m_lexer.Succeeded(); }
    // One error line with the current line number; clears the success flag.
    void ReportError(const char* message, const char* detail = nullptr);

    // Syntax errors are not reported: only the error productions speak.
    virtual void yyerror(const char* message);
    // The next token; its value, if it has one, goes to the value slot.
    virtual int yylex();
    const MVLSTYPE& Value() const { return m_value; }

    // ---- Actions of the grammar (mvl_grammar.y). Every text argument is
    // owned by the call, which releases it. Those that return bool or a text
    // return false or null after "design too large": the parse then ends. ----

    // Declarations.
    bool StartSequence();
    // False, after "unknown identifier", when the name is no sequence type.
    bool StartTypedSequence(std::string* typeName);
    bool StartSequenceType();
    bool StartPool();
    // Appends a name to the name list; `first` starts a fresh list.
    bool AddName(std::string* name, bool first);
    // Appends prefix+lo ... prefix+hi, zero-padded to the digits of hi.
    bool AddNameRange(std::string* prefix, int32_t lo, int32_t hi, bool first);
    // "redefinition of identifier" when a collected name is in use.
    void CheckNamesUnused();
    void CheckNameUnused(const std::string& name);
    bool EndSequenceDeclaration();
    bool EndTypeDeclaration();
    void EndPoolDeclaration(std::string* name);
    // The diagnostic of a failed block or statement; the collected lists are
    // dropped so that they cannot reach a later declaration.
    void StatementFailed(const char* message);
    // The diagnostic of a failed property; drops what the property collected.
    void PropertyFailed(const char* message, bool inPool);

    // Sequence and sequence-type properties (the current record).
    void SetNAType(std::string* kind);
    void SetLength();
    void SetGCRatio();
    void SetTm();
    void SetDG();
    bool SetMask(std::string* mask);
    void SaveMaskRange();
    bool SetMaskRange(std::string* mask);
    bool SetForbidden(bool append);

    // Pool properties (the current pool). SetPoolSequences returns false,
    // after "design too large", when the pool's ids would make the design too
    // large.
    bool SetPoolSequences();
    void SetUniqueness();
    void SetHamming();
    void SetHDistance();
    void SetHomology();
    void SetBaseStrandGC();
    void SetSampleConc(double value);
    void SetNaConc(double value);
    void SetMgConc(double value);
    void SetFormamideConc(double value);
    void SetTmMethod(std::string* name);
    void SetSaltMethod(std::string* name);
    void SetViolationTolerance(int32_t value);
    bool SetPoolForbidden();
    void SetSwitch(Switch which, bool value);

    // Tool properties.
    void SetRandomSeed(int32_t value);
    void SetIDInTable(bool value);
    void SetAnalyzeUniqueness(bool value);

    // Junctions: each arm a name and whether it is complemented.
    void Concat(std::string* a, bool ca, std::string* b, bool cb);
    void Junction3(std::string* a, bool ca, std::string* b, bool cb, std::string* c, bool cc);
    void Junction4(std::string* a, bool ca, std::string* b, bool cb, std::string* c, bool cc,
                   std::string* d, bool cd);

    // Ranges.
    void SetIntRange(int32_t lo, int32_t hi);
    void SetRealRange(double lo, double hi);

    // Mask expressions: each returns a new text.
    std::string* MaskError();
    std::string* MaskOf(std::string* name);
    std::string* MaskPart(std::string* name);
    std::string* MaskComplement(std::string* mask);
    std::string* MaskConcat(std::string* left, std::string* right);
    // Appends a mask text to the mask list; `first` starts a fresh list.
    bool AddMask(std::string* mask, bool first);
    // Frees a text that the parse drops (error recovery, the end of a failed
    // parse) and pays back its letters.
    void DropText(std::string* text);

private:
    // Counts bytes that an action is about to add; false, after the one
    // diagnostic "design too large", when the design would grow too large.
    bool Spend(uint64_t bytes);
    // Pays back bytes that are freed again.
    void Release(uint64_t bytes);
    // Empty the name list or the mask list, paying back what they held.
    void DropNames();
    void DropMasks();
    // The mask length of a declared sequence, or -1 for an unknown name.
    int64_t MaskLength(const std::string& name) const;
    void ClearLists();
    // "unknown sequence identifier" with the names joined by " or ".
    void ReportUnknownArms(const std::string* const* names, int count);

    MVLSTYPE m_value;  // the value slot: the value of the last token that had one
    MVLLexer m_lexer;
    MVLDescription& m_description;

    // Working state shared by the actions of one parse.
    std::vector<std::string> m_vecNames;  // the names of the last name list
    std::vector<std::string> m_vecMasks;  // the mask texts of the last mask list
    std::string m_strMessage;             // the detail of a diagnostic being built
    SequenceProperties* m_pRecord;        // the record being declared
    PoolProperties* m_pPool;              // the pool being declared
    int32_t m_nRangeMin;                  // the last integer range
    int32_t m_nRangeMax;
    int32_t m_nSavedRangeMin;             // the range of seq_mask [lo;hi] = ...
    int32_t m_nSavedRangeMax;
    double m_dRangeMin;                   // the last real range
    double m_dRangeMax;
    uint64_t m_nSpent;                    // bytes counted by Spend
    bool m_bTooLarge;
};

#endif
