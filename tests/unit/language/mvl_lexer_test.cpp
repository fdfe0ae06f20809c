/*
 * Runs the MVL scanner over short texts held in memory and compares the tokens, semantic values,
 * error output, line count and success state with expected ones. A derived scanner turns fatal
 * errors into exceptions and can cut the input into small pieces, so that buffer limits and
 * refills can be tested within one process. The table tests go through one helper that scans to
 * token code 0 while stderr is captured and renders each token as text; the other tests drive the
 * scanner directly. Identifier, string and nucleic acid kind tokens hand over a heap string, which
 * the calling loop must delete once it has been rendered. The program name used in error lines is
 * shared global state, so tests that depend on it set or clear it themselves.
 */
#include "language/mvl_lexer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sequence/console.h"

namespace {

// A scanner whose fatal errors throw instead of ending the process, and whose
// input can be handed out in small pieces.
class TestLexer : public MVLLexer {
public:
    // A piece of 0 puts no limit on a read; a positive value is the most characters one read may
    // deliver.
    explicit TestLexer(std::istream* in, int32_t piece = 0) : MVLLexer(in), m_piece(piece) {}
    // The highest maximum the scanner has asked for so far, taken before the piece limit is
    // applied.
    int32_t largestRequest = 0;

protected:
    // Throwing leaves yylex at once, so a test can catch the message and compare it.
    void LexerError(const char* message) override { throw std::runtime_error(message); }
    // Records the scanner's own request first and only then trims it: with a piece of 7 and a
    // request of 8192, the base class reads at most 7 characters but largestRequest still becomes
    // 8192.
    void LexerInput(char* buffer, int32_t& count, int32_t maximum) override {
        largestRequest = std::max(largestRequest, maximum);
        MVLLexer::LexerInput(buffer, count, m_piece > 0 ? std::min(maximum, m_piece) : maximum);
    }

private:
    int32_t m_piece;
};

// Renders one token: its code, and its value when it has one.
std::string Render(int token, const MVLSTYPE& value) {
    // The text pointer is dereferenced for three token kinds, so the value must not be deleted
    // before this call. The result is a copy and outlives it.
    switch (token) {
    case TOK_INTEGER:
        return "INTEGER(" + std::to_string(value.integer) + ")";
    case TOK_REAL: {
        char text[64];
        // Seventeen significant digits tell any two different doubles apart, which is why .3 is
        // expected as 0.29999999999999999 in the table.
        std::snprintf(text, sizeof text, "REAL(%.17g)", value.real);
        return text;
    }
    case TOK_IDENTIFIER:
        return "IDENTIFIER(" + *value.text + ")";
    case TOK_STRING:
        return "STRING(" + *value.text + ")";
    case TOK_NA_KIND:
        return "NA_KIND(" + *value.text + ")";
    default:
        // Codes from 1 to 255 are the characters themselves and appear in quotes; named tokens
        // without a value appear as their number, such as 294.
        if (token > 0 && token < 256) return std::string("'") + static_cast<char>(token) + "'";
        return std::to_string(token);
    }
}

// What one complete scan leaves behind; line and succeeded are read after the end of input.
struct Scan {
    std::vector<std::string> tokens;
    std::string diagnostics;
    int32_t line = 0;
    bool succeeded = true;
};

// Scans the whole text with a fresh scanner, so line numbers start at 1 and no error state carries
// over from an earlier case.
Scan ScanAll(const std::string& text, int32_t piece = 0) {
    std::istringstream in(text);
    TestLexer lexer(&in, piece);
    Scan scan;
    testing::internal::CaptureStderr();
    for (;;) {
        MVLSTYPE value;
        value.text = nullptr;
        const int token = lexer.yylex(&value);
        if (token == 0) break;
        scan.tokens.push_back(Render(token, value));
        // Render has already copied the text, so the string can be released here. These three
        // kinds are the ones whose value is an owned pointer; for other tokens the slot must not
        // be deleted.
        if (token == TOK_IDENTIFIER || token == TOK_STRING || token == TOK_NA_KIND) delete value.text;
    }
    // Fetching the output also ends the capture, so stderr is back to normal before the caller's
    // expectations print anything.
    scan.diagnostics = testing::internal::GetCapturedStderr();
    scan.line = lexer.LineNumber();
    scan.succeeded = lexer.Succeeded();
    return scan;
}

// The separator goes in front of a token only when something precedes it, so an empty list gives
// "" and there is no trailing blank to match in the expected strings.
std::string Join(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens) text += (text.empty() ? "" : " ") + token;
    return text;
}

// An input and its rendered tokens, joined by single blanks.
struct TokenCase {
    const char* input;
    const char* tokens;
};

// Rule order and longest match, token codes and values.
const TokenCase kTokenCases[] = {
    {"SeQuEnCe", "294"},
    {"Sequence1", "IDENTIFIER(Sequence1)"},
    {"sequences sequence1 sequencetype", "271 IDENTIFIER(sequence1) 295"},
    {"dna Rna PNA", "NA_KIND(dna) NA_KIND(Rna) NA_KIND(PNA)"},
    {"dnax", "IDENTIFIER(dnax)"},
    {"n_b N_B n_uniqueness", "272 272 272"},
    {"deltaG DG dg", "269 269 269"},
    {"hamming_distance Hamming", "273 273"},
    {"true TRUE False", "263 263 264"},
    {"NA_type length GC_ratio Tm seq_mask", "265 266 267 268 270"},
    {"H_distance Homology Na_conc Mg_conc sample_conc formamide_conc", "274 275 276 277 278 279"},
    {"Tm_method Salt_method forbidden violation_tolerance", "280 281 282 283"},
    {"no_shorties no_GGG no_AuG no_GUG no_UUG no_fraying", "284 285 286 287 288 289"},
    {"Base_strand_GC random_seed ID_in_table Analyze_Uniqueness",
     "290 291 292 293"},
    {"pool designtool complement CONCAT concat", "296 297 298 299 299"},
    {"3WJ 4wj 3wJ", "300 301 300"},
    {"3wjx", "300 IDENTIFIER(x)"},
    {"3 3w 34wj", "INTEGER(3) INTEGER(3) IDENTIFIER(w) INTEGER(34) IDENTIFIER(wj)"},
    {"-3wj", "INTEGER(-3) IDENTIFIER(wj)"},
    {"; , = + { } ( ) [ ] .", "';' ',' '=' '+' '{' '}' '(' ')' '[' ']' '.'"},
    {"-12", "INTEGER(-12)"},
    {"+5", "'+' INTEGER(5)"},
    {"1.", "INTEGER(1) '.'"},
    {"1.5.3", "REAL(1.5) REAL(0.29999999999999999)"},
    {"1e5 1E-5 -.5e-3", "REAL(100000) REAL(1.0000000000000001e-05) REAL(-0.00050000000000000001)"},
    {"2.5e+2 .5", "REAL(250) REAL(0.5)"},
    {"1e 1e+ 1.e5", "INTEGER(1) IDENTIFIER(e) INTEGER(1) IDENTIFIER(e) '+' INTEGER(1) '.' IDENTIFIER(e5)"},
    {"12abc", "INTEGER(12) IDENTIFIER(abc)"},
    {"a_1_B", "IDENTIFIER(a_1_B)"},
    {"007", "INTEGER(7)"},
    // Integers convert as a "%d" scan does on a 64-bit platform.
    {"2147483647 -2147483648", "INTEGER(2147483647) INTEGER(-2147483648)"},
    {"2147483648 4294967301 -2147483649", "INTEGER(-2147483648) INTEGER(5) INTEGER(2147483647)"},
    {"99999999999999999999 -99999999999999999999", "INTEGER(-1) INTEGER(0)"},
    {"1e999", "REAL(inf)"},
    {"\"acgt\"", "'\"' STRING(acgt) '\"'"},
    {"\"ACGTURYMKSWBDHVN\"", "'\"' STRING(ACGTURYMKSWBDHVN) '\"'"},
    {"\"ac gt\"", "'\"' STRING(ac) STRING(gt) '\"'"},
    {"\"ac\ngt\"", "'\"' STRING(ac) STRING(gt) '\"'"},
    {"\"acgt\"length", "'\"' STRING(acgt) '\"' 266"},
    {"a // b c\nd", "IDENTIFIER(a) IDENTIFIER(d)"},
    {"a //* b\nc", "IDENTIFIER(a) IDENTIFIER(c)"},
    {"a /* b\n c */ d", "IDENTIFIER(a) IDENTIFIER(d)"},
    {"a /*/ b */ c", "IDENTIFIER(a) IDENTIFIER(c)"},
    {"a /** b **/ c", "IDENTIFIER(a) IDENTIFIER(c)"},
    {"a // last line", "IDENTIFIER(a)"},
    {"a /* runs to the end", "IDENTIFIER(a)"},
    {"\"acg", "'\"' STRING(acg)"},
    {"a\r\nb", "IDENTIFIER(a) IDENTIFIER(b)"},
    {"", ""},
};

TEST(MVLLexer, TokensAndValues) {
    for (const TokenCase& c : kTokenCases) {
        const Scan scan = ScanAll(c.input);
        EXPECT_EQ(Join(scan.tokens), c.tokens) << "input: " << c.input;
        // Even odd inputs in this table, such as an unclosed comment or an integer out of range,
        // must pass without any error line.
        EXPECT_EQ(scan.diagnostics, "") << "input: " << c.input;
    }
}

// The input is a std::string because one case contains a zero byte, at which a C string would end.
struct DiagnosticCase {
    std::string input;
    const char* tokens;
    std::string diagnostics;
    int32_t line;
};

TEST(MVLLexer, DiagnosticsAndLines) {
    programName = "prog";
    // Some literals are split after a hex escape, as in "a\x1b" "c", because a following c or b
    // would otherwise be read as a further hex digit. In the nested comment case the first closing
    // mark ends the comment despite the inner opening one, so c is still a token.
    const DiagnosticCase cases[] = {
        {"a @ b", "IDENTIFIER(a) IDENTIFIER(b)", "prog: Error: illegal character  @  in line 1\n", 1},
        {"- x", "IDENTIFIER(x)", "prog: Error: illegal character  -  in line 1\n", 1},
        {"_x", "IDENTIFIER(x)", "prog: Error: illegal character  _  in line 1\n", 1},
        {"/ a", "IDENTIFIER(a)", "prog: Error: illegal character  /  in line 1\n", 1},
        {"\n\na\rb", "IDENTIFIER(a) IDENTIFIER(b)",
         "prog: Error: illegal character  \\x0d  in line 3\n", 3},
        {"a\r\r\nb", "IDENTIFIER(a) IDENTIFIER(b)",
         "prog: Error: illegal character  \\x0d  in line 1\n", 2},
        // Control bytes never reach the terminal raw.
        {std::string("a\0b", 3), "IDENTIFIER(a) IDENTIFIER(b)",
         "prog: Error: illegal character  \\x00  in line 1\n", 1},
        {"\x1b[2J\x01\x1f\x7f~", "'[' INTEGER(2) IDENTIFIER(J)",
         "prog: Error: illegal character  \\x1b  in line 1\n"
         "prog: Error: illegal character  \\x01  in line 1\n"
         "prog: Error: illegal character  \\x1f  in line 1\n"
         "prog: Error: illegal character  \\x7f  in line 1\n"
         "prog: Error: illegal character  ~  in line 1\n",
         1},
        {"\"a\x1b" "c\"", "'\"' STRING(a) STRING(c) '\"'",
         "prog: Error: illegal character  \\x1b  in line 1\n", 1},
        // Bytes from 128 on stay as they are (one byte of a UTF-8 letter).
        {"a\xc8" "b", "IDENTIFIER(a) IDENTIFIER(b)",
         "prog: Error: illegal character  \xc8  in line 1\n", 1},
        {"\"a-c x\"", "'\"' STRING(a) STRING(c) '\"'",
         "prog: Error: illegal character  -  in line 1\n"
         "prog: Error: illegal character  x  in line 1\n",
         1},
        {"/* a /* b */ c /* d\n/* e */", "IDENTIFIER(c)",
         "prog: Error: nested comments  in line 1\nprog: Error: nested comments  in line 2\n", 2},
        {"// one\n// two\n\n  x", "IDENTIFIER(x)", "", 4},
        {"/*\n\n*/\"\n\"\n", "'\"' '\"'", "", 5},
    };
    for (const DiagnosticCase& c : cases) {
        const Scan scan = ScanAll(c.input);
        EXPECT_EQ(Join(scan.tokens), c.tokens) << "input: " << c.input;
        EXPECT_EQ(scan.diagnostics, c.diagnostics) << "input: " << c.input;
        EXPECT_EQ(scan.line, c.line) << "input: " << c.input;
        // Reporting anything, nested comments included, must clear the success state, and a scan
        // without messages must keep it.
        EXPECT_EQ(scan.succeeded, c.diagnostics.empty()) << "input: " << c.input;
    }
    // Restores the empty global name for tests that run later in the same process.
    programName.clear();
}

TEST(MVLLexer, ErrorLineWithoutProgramNameOrDetail) {
    programName.clear();
    std::istringstream in("");
    MVLLexer lexer(&in);
    testing::internal::CaptureStderr();
    lexer.ReportError("some message", nullptr);
    lexer.ReportError("other", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ": Error: some message  in line 1\n: Error: other    in line 1\n");
    EXPECT_FALSE(lexer.Succeeded());
    // The failed state stays set until it is reset explicitly.
    lexer.ResetErrorState();
    EXPECT_TRUE(lexer.Succeeded());
}

// The three inputs end in plain text, inside an open comment and inside an open string. Once 0 has
// been returned, further calls must keep returning 0.
TEST(MVLLexer, EndOfInputInEveryStartCondition) {
    for (const char* text : {"a", "/* open", "\"ac"}) {
        std::istringstream in(text);
        MVLLexer lexer(&in);
        MVLSTYPE value;
        int token;
        while ((token = lexer.yylex(&value)) != 0) {
            if (token == TOK_IDENTIFIER || token == TOK_STRING) delete value.text;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lexer.yylex(&value), 0) << text;
    }
}

TEST(MVLLexer, TokensWithoutValueLeaveTheSlot) {
    std::istringstream in("{ 7 } ( ) true \" \"");
    MVLLexer lexer(&in);
    MVLSTYPE value;
    // A marker that does not occur in the input: if '{' wrote to the slot, the next check would
    // see it change.
    value.integer = 4711;
    EXPECT_EQ(lexer.yylex(&value), '{');
    EXPECT_EQ(value.integer, 4711);
    EXPECT_EQ(lexer.yylex(&value), TOK_INTEGER);
    EXPECT_EQ(value.integer, 7);
    // The 7 must survive every later token and also the final 0 for end of input. The blank
    // between the two quotes yields no token.
    for (int expected : {int('}'), int('('), int(')'), int(TOK_TRUE), int('"'), int('"'), 0}) {
        EXPECT_EQ(lexer.yylex(&value), expected);
        EXPECT_EQ(value.integer, 7);
    }
}

// Refills read at most 8192 characters, and tokens that straddle refills are
// whole, whatever size the pieces of input come in.
TEST(MVLLexer, TokensAcrossRefills) {
    std::string text;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "name" + std::to_string(i);
        text += name + " /* c */ 1.25e1 \"acgt\"\r\n";
        expected += "IDENTIFIER(" + name + ") REAL(12.5) '\"' STRING(acgt) '\"' ";
    }
    // Each round appends a trailing blank, which Join does not produce.
    expected.pop_back();
    // A piece of 0 lets the scanner read as much as it asks for, 1 puts a possible refill between
    // any two characters, and 7 and 8191 shift the boundaries to other places within tokens.
    for (int32_t piece : {0, 1, 7, 8191}) {
        std::istringstream in(text);
        TestLexer lexer(&in, piece);
        std::vector<std::string> tokens;
        MVLSTYPE value;
        for (int token; (token = lexer.yylex(&value)) != 0;) {
            tokens.push_back(Render(token, value));
            if (token == TOK_IDENTIFIER || token == TOK_STRING) delete value.text;
        }
        EXPECT_EQ(Join(tokens), expected) << "piece " << piece;
        // Counting starts at 1 and each of the 3000 rounds adds one line end.
        EXPECT_EQ(lexer.LineNumber(), 3001) << "piece " << piece;
        EXPECT_TRUE(lexer.Succeeded());
        EXPECT_LE(lexer.largestRequest, MVLLexer::kReadSize);
        // Each round contains one carriage return, hence the 3000 subtracted from the text size.
        EXPECT_EQ(lexer.CharactersRead(), text.size() - 3000) << "carriage returns dropped";
    }
}

// A token must leave room for the character before it and the end marker: one
// of 16381 characters fits, one of 16382 ends the run.
TEST(MVLLexer, BufferLimit) {
    const std::string overflow = "fatal error - scanner input buffer overflow";
    struct LimitCase {
        std::string text;
        bool fits;
    };
    // Moves the long token to offset 10002, so the cases show that text already consumed does not
    // count towards the limit. The blanks stay below the limit themselves, since a run of 20000 is
    // expected to overflow.
    const std::string lead = std::string(10000, ' ') + "x ";
    // The limit applies to one match, not to a construct: a line comment counts with its slashes,
    // so 2 + 16379 fits and 2 + 16380 does not, while a block comment of 40000 characters passes.
    // The opening quote is a token of its own and takes nothing from the string after it.
    const LimitCase cases[] = {
        {std::string(16381, 'a'), true},
        {std::string(16381, 'a') + " b", true},
        {lead + std::string(16381, 'a') + ";", true},
        {std::string(16382, 'a'), false},
        {lead + std::string(16382, 'a') + ";", false},
        {"//" + std::string(16379, 'c') + "\nx", true},
        {"//" + std::string(16380, 'c'), false},
        {"//" + std::string(16380, 'c') + "\nx", false},
        {std::string(20000, ' ') + "x", false},
        {"/*" + std::string(40000, 'c') + "*/ x", true},
        {"\"" + std::string(16381, 'a') + "\"", true},
        {std::string(16381, '7'), true},
    };
    for (const LimitCase& c : cases) {
        // With pieces of 1000 a long token needs many refills; the outcome must be the same as
        // with unrestricted reads.
        for (int32_t piece : {0, 1000}) {
            std::istringstream in(c.text);
            TestLexer lexer(&in, piece);
            // Stays empty when nothing is thrown, so one comparison covers both outcomes.
            std::string error;
            try {
                MVLSTYPE value;
                for (int token; (token = lexer.yylex(&value)) != 0;) {
                    if (token == TOK_IDENTIFIER || token == TOK_STRING) delete value.text;
                }
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
            EXPECT_EQ(error, c.fits ? "" : overflow)
                << "length " << c.text.size() << ", piece " << piece;
        }
    }
}

// An input stream that fails is a fatal input error.
TEST(MVLLexer, InputFailure) {
    // A stream built without a buffer has its bad bit set from the start, so the first read
    // already fails.
    std::istream broken(nullptr);
    TestLexer lexer(&broken);
    MVLSTYPE value;
    // The inner handler checks the message and rethrows; without the rethrow the outer expectation
    // would see no exception and fail.
    EXPECT_THROW(
        {
            try {
                lexer.yylex(&value);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "YY_INPUT() in flex scanner failed");
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
