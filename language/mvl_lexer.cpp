/*
 * Turns a character stream into the tokens that a parser pulls one at a time through yylex. Each
 * pass of its loop steps past the previous token and lets the start condition choose ScanInitial,
 * ScanComment or ScanMask. These look ahead with Peek, which calls Refill when the buffered text
 * runs out, and fix the token's extent with Accept. Token positions are offsets, because Refill
 * moves the current token to the front of the buffer. Skipped text and illegal characters produce
 * no token, so the loop goes on; a diagnostic clears the success flag without stopping the scan.
 */
#include "language/mvl_lexer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "sequence/console.h"

namespace {

// KeywordToken lowers the scanned word but not the table entry, so an entry with a capital letter,
// or one longer than kLongestKeyword, would not match anything.
struct Keyword {
    const char* lowerCase;  // the word in lower case; matching ignores case
    int token;
};

// Every word that is not an identifier. Several words can stand for one token.
const Keyword kKeywords[] = {
    {"na_type", TOK_NA_TYPE},
    {"length", TOK_LENGTH},
    {"gc_ratio", TOK_GC_RATIO},
    {"tm", TOK_TM},
    {"dg", TOK_DG},
    {"deltag", TOK_DG},
    {"seq_mask", TOK_SEQ_MASK},
    {"sequences", TOK_SEQUENCES},
    {"n_uniqueness", TOK_N_UNIQUENESS},
    {"n_b", TOK_N_UNIQUENESS},
    {"hamming", TOK_HAMMING},
    {"hamming_distance", TOK_HAMMING},
    {"h_distance", TOK_H_DISTANCE},
    {"homology", TOK_HOMOLOGY},
    {"na_conc", TOK_NA_CONC},
    {"mg_conc", TOK_MG_CONC},
    {"sample_conc", TOK_SAMPLE_CONC},
    {"formamide_conc", TOK_FORMAMIDE_CONC},
    {"tm_method", TOK_TM_METHOD},
    {"salt_method", TOK_SALT_METHOD},
    {"forbidden", TOK_FORBIDDEN},
    {"violation_tolerance", TOK_VIOLATION_TOLERANCE},
    {"no_shorties", TOK_NO_SHORTIES},
    {"no_ggg", TOK_NO_GGG},
    {"no_aug", TOK_NO_AUG},
    {"no_gug", TOK_NO_GUG},
    {"no_uug", TOK_NO_UUG},
    {"no_fraying", TOK_NO_FRAYING},
    {"base_strand_gc", TOK_BASE_STRAND_GC},
    {"random_seed", TOK_RANDOM_SEED},
    {"id_in_table", TOK_ID_IN_TABLE},
    {"analyze_uniqueness", TOK_ANALYZE_UNIQUENESS},
    {"sequence", TOK_SEQUENCE},
    {"sequencetype", TOK_SEQUENCETYPE},
    {"pool", TOK_POOL},
    {"designtool", TOK_DESIGNTOOL},
    {"complement", TOK_COMPLEMENT},
    {"concat", TOK_CONCAT},
    {"true", TOK_TRUE},
    {"false", TOK_FALSE},
    {"dna", TOK_NA_KIND},
    {"rna", TOK_NA_KIND},
    {"pna", TOK_NA_KIND},
};

// The longest word of the table.
const size_t kLongestKeyword = 19;

// Plain range tests, independent of the locale. They also reject the -1 that Peek gives at the end
// of input, which is what stops the scanning loops there.
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

bool IsWordCharacter(int c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The sixteen IUPAC letters of a mask, in either case.
bool IsMaskLetter(int c) {
    // Needed before strchr, which would also find the terminating zero of the list and so accept a
    // zero byte as a mask letter.
    if (!IsLetter(c)) return false;
    return std::strchr("abcdghkmnrstuvwy", LowerCase(static_cast<char>(c))) != nullptr;
}

// The token of a word made of letters, digits and underscores, or 0 when the
// word is an identifier.
int KeywordToken(const char* text, int32_t length) {
    // Keeps the copy below inside its 20 bytes: 19 characters and the terminator. A longer word
    // cannot equal an entry, so it is an identifier.
    if (static_cast<size_t>(length) > kLongestKeyword) return 0;
    char lower[kLongestKeyword + 1];
    for (int32_t i = 0; i < length; ++i) lower[i] = LowerCase(text[i]);
    lower[length] = '\0';
    for (const Keyword& keyword : kKeywords) {
        if (std::strcmp(lower, keyword.lowerCase) == 0) return keyword.token;
    }
    return 0;
}

// The value of an integer token as a "%d" scan gives it on a platform with
// 64-bit long: the decimal value, saturated to 64 bits, reduced to its low 32
// bits. The reduction is spelled out so that no conversion overflows.
int32_t IntegerValue(const std::string& text) {
    const long long wide = std::strtoll(text.c_str(), nullptr, 10);
    // Examples: 4294967297 keeps the low bits 1 and gives 1; 4294967295 gives 0x7FFFFFFF -
    // 0x7FFFFFFF - 1 = -1; 2147483648 gives 0 - 0x7FFFFFFF - 1 = -2147483648, with each step
    // inside the int32_t range.
    const uint32_t low = static_cast<uint32_t>(static_cast<unsigned long long>(wide));
    return low <= 0x7FFFFFFFu ? static_cast<int32_t>(low)
                              : static_cast<int32_t>(low - 0x80000000u) - 0x7FFFFFFF - 1;
}

}  // namespace

MVLLexer::MVLLexer(std::istream* input, std::ostream* output)
    : m_buffer(),
      m_nChars(0),
      m_nTokenStart(0),
      m_nTokenLength(0),
      m_bInit(true),
      m_start(kInitial),
      m_endOfInput(kNotSeen),
      m_pInput(input),
      m_pOutput(output),
      m_nCharactersRead(0),
      m_nLine(1),
      m_bSucceeded(true) {
    ResetErrorState();
}

MVLLexer::~MVLLexer() = default;

void MVLLexer::ResetErrorState() {
    m_nLine = 1;
    m_bSucceeded = true;
}

void MVLLexer::ReportError(const char* message, const char* detail) {
    std::fprintf(stderr, "%s: Error: %s", programName.c_str(), message);
    if (detail != nullptr) std::fprintf(stderr, "  %s", detail);
    std::fprintf(stderr, "  in line %d\n", static_cast<int>(m_nLine));
    m_bSucceeded = false;
}

void MVLLexer::LexerOutput(const char* text, int32_t length) {
    if (m_pOutput != nullptr) m_pOutput->write(text, length);
}

void MVLLexer::LexerInput(char* buffer, int32_t& count, int32_t maximum) {
    count = 0;
    // Reads the stream buffer directly, so the end of input shows as a short or zero count and not
    // in the stream's state flags.
    std::streambuf* source = m_pInput->rdbuf();
    if (source == nullptr) {
        count = -1;
        return;
    }
    typedef std::char_traits<char> Traits;
    while (count < maximum) {
        const Traits::int_type c = source->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) break;
        // A carriage return that ends a line belongs to the line end.
        if (c == '\r' && Traits::eq_int_type(source->sgetc(), Traits::to_int_type('\n'))) continue;
        // A carriage return that gets here has no line feed behind it. The test looks into the
        // source and not into `buffer`, so a pair split between two refills is still recognised.
        buffer[count++] = Traits::to_char_type(c);
    }
}

// Does not return here, but an override may. The callers therefore leave the scanner in a state
// that ends the scan after each call.
void MVLLexer::LexerError(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}

int MVLLexer::yywrap() { return 1; }

void MVLLexer::Initialize() {
    m_bInit = false;
    if (m_pInput == nullptr) m_pInput = &std::cin;
    if (m_pOutput == nullptr) m_pOutput = &std::cout;
    if (!m_buffer) {
        m_buffer.reset(new (std::nothrow) char[kBufferSize + 2]);
        if (!m_buffer) {
            LexerError("out of dynamic memory in YY_MVLLexer_CREATE_BUFFER()");
            return;
        }
    }
    // Position 0 holds the character before the current token.
    m_buffer[0] = '\n';
    m_buffer[1] = m_buffer[2] = '\0';
    // With one character held and the token starting at 1, the first Peek(0) finds nothing to read
    // and triggers the first refill.
    m_nChars = 1;
    m_nTokenStart = 1;
    m_nTokenLength = 0;
    m_start = kInitial;
    m_endOfInput = kNotSeen;
}

bool MVLLexer::Refill() {
    // Once the end has been seen, further lookahead fails at once without touching the source,
    // until yylex sets the state back to kNotSeen.
    if (m_endOfInput != kNotSeen || !m_buffer) return false;
    if (m_nTokenStart < 1 || m_nTokenStart > m_nChars) {
        LexerError("fatal flex scanner internal error--end of buffer missed");
        m_endOfInput = kPending;
        return false;
    }
    // Keep the character before the token and what the token has read so far.
    const int32_t keepFrom = m_nTokenStart - 1;
    // Example: with 8193 characters held and the token at 8190, keepFrom is 8189. Four characters
    // move to the front, the token starts at 1, and new text is appended at 4.
    const int32_t toMove = m_nChars - keepFrom;
    std::memmove(m_buffer.get(), m_buffer.get() + keepFrom, static_cast<size_t>(toMove));
    m_nTokenStart -= keepFrom;
    m_nChars = toMove;

    // Leaves space for the two end markers. A token that has already taken 16382 characters, plus
    // the one before it, makes this 0.
    const int32_t room = kBufferSize - toMove - 1;
    if (room <= 0) {
        LexerError("fatal error - scanner input buffer overflow");
        m_endOfInput = kPending;
        return false;
    }
    int32_t count = 0;
    LexerInput(m_buffer.get() + m_nChars, count, std::min(room, kReadSize));
    if (count < 0) {
        LexerError("YY_INPUT() in flex scanner failed");
        m_endOfInput = kPending;
        return false;
    }
    // Bounds the count an overriding LexerInput reports, so that m_nChars and the end markers
    // written below stay inside the allocation.
    count = std::min(count, std::min(room, kReadSize));
    m_nChars += count;
    m_nCharactersRead += static_cast<uint64_t>(count);
    m_buffer[m_nChars] = '\0';
    m_buffer[m_nChars + 1] = '\0';
    if (count == 0) {
        m_endOfInput = kPending;
        return false;
    }
    return true;
}

// Loops because one refill may bring fewer characters than the offset needs. The index is computed
// anew after each refill, since that changes m_nTokenStart.
int MVLLexer::Peek(int32_t offset) {
    while (m_nTokenStart + offset >= m_nChars) {
        if (!Refill()) return -1;
    }
    // Going through unsigned char keeps byte 0xFF at 255, distinct from the -1 that means end of
    // input.
    return static_cast<unsigned char>(m_buffer[m_nTokenStart + offset]);
}

// Leaves m_nTokenStart alone, so the token's text can still be read there after the call; yylex
// steps past it on its next pass.
void MVLLexer::Accept(int32_t length) { m_nTokenLength = length; }

void MVLLexer::CountLine() {
    // Saturates instead of overflowing on an absurdly long input.
    if (m_nLine < 0x7FFFFFFF) ++m_nLine;
}

void MVLLexer::IllegalCharacter() {
    Accept(1);
    // Control bytes are shown as \xNN: written raw they would reach the
    // user's terminal as its own control sequences.
    const unsigned char c = static_cast<unsigned char>(m_buffer[m_nTokenStart]);
    // Room for the four characters of \xNN and the terminator. Byte 0x1b, for example, gives the
    // digits kHex[1] and kHex[11], so "\x1b".
    char detail[5] = {static_cast<char>(c), '\0', '\0', '\0', '\0'};
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
        static const char kHex[] = "0123456789abcdef";
        detail[0] = '\\';
        detail[1] = 'x';
        detail[2] = kHex[c >> 4];
        detail[3] = kHex[c & 0x0f];
    }
    ReportError("illegal character", detail);
}

int MVLLexer::yylex(MVLSTYPE* value) {
    if (m_bInit) Initialize();
    // Reached without a buffer when an overridden LexerError returned after a failed allocation;
    // the parser then sees the end of input.
    if (!m_buffer) return 0;
    for (;;) {
        // The next token starts behind the current one.
        m_nTokenStart += m_nTokenLength;
        m_nTokenLength = 0;
        if (Peek(0) < 0) {
            // End of input with no token pending. A later call reads again,
            // and finds the end again, unless yywrap supplied more input.
            m_endOfInput = kNotSeen;
            if (yywrap() != 0) return 0;
            continue;
        }
        bool produced = false;
        int token = 0;
        switch (m_start) {
        case kInitial:
            token = ScanInitial(value, produced);
            break;
        case kComment:
            ScanComment();
            break;
        case kMask:
            token = ScanMask(value, produced);
            break;
        default:
            LexerError("fatal flex scanner internal error--no action found");
            return 0;
        }
        // A separate flag is needed because the scan functions also return 0 for skipped text,
        // while 0 from yylex means the end of input.
        if (produced) return token;
    }
}

bool MVLLexer::SkipSpace(int c) {
    if (IsBlank(c)) {
        int32_t length = 1;
        while (IsBlank(Peek(length))) ++length;
        Accept(length);
        return true;
    }
    if (c == '\n') {
        // Line feeds are taken one by one, unlike blanks, so that each is counted.
        Accept(1);
        CountLine();
        return true;
    }
    return false;
}

int MVLLexer::ScanInitial(MVLSTYPE* value, bool& produced) {
    const int c = Peek(0);
    if (SkipSpace(c)) return 0;
    if (c == '/') {
        const int next = Peek(1);
        if (next == '/') {
            // A line comment runs up to and including the line feed, or to the
            // end of input.
            int32_t length = 2;
            bool lineEnd = false;
            for (;;) {
                const int d = Peek(length);
                if (d < 0) break;
                ++length;
                if (d == '\n') {
                    lineEnd = true;
                    break;
                }
            }
            Accept(length);
            if (lineEnd) CountLine();
            return 0;
        }
        if (next == '*') {
            Accept(2);
            m_start = kComment;
            return 0;
        }
        IllegalCharacter();
        return 0;
    }
    if (IsLetter(c)) {
        int32_t length = 1;
        while (IsWordCharacter(Peek(length))) ++length;
        Accept(length);
        // Taken after the last Peek, because a refill during the lookahead would have moved the
        // word.
        const char* word = m_buffer.get() + m_nTokenStart;
        const int keyword = KeywordToken(word, length);
        produced = true;
        // Both cases hand over the word as written, so "DNA" keeps its capitals although the
        // lookup ignored case.
        if (keyword == TOK_NA_KIND || keyword == 0) {
            value->text = new std::string(word, static_cast<size_t>(length));
            return keyword == 0 ? TOK_IDENTIFIER : TOK_NA_KIND;
        }
        return keyword;
    }
    // Has to come before the number rule, which would split "3WJ" into the integer 3 and the
    // identifier "WJ". Without the full match, as in "33", control falls through to the numbers.
    if (c == '3' || c == '4') {
        const int w = Peek(1);
        if (w == 'w' || w == 'W') {
            const int j = Peek(2);
            if (j == 'j' || j == 'J') {
                Accept(3);
                produced = true;
                return c == '3' ? TOK_WJ3 : TOK_WJ4;
            }
        }
    }
    if (IsDigit(c) || c == '-' || c == '.') {
        const int token = ScanNumber(value);
        if (token != 0) {
            produced = true;
            return token;
        }
        // ScanNumber accepted nothing, so the minus is rejected by itself: "-." gives a diagnostic
        // and then the token '.'.
        if (c == '-') {
            IllegalCharacter();
            return 0;
        }
        // A point that no digit follows is a token of its own.
    }
    switch (c) {
    case ';':
    case ',':
    case '=':
    case '+':
    case '{':
    case '}':
    case '(':
    case ')':
    case '[':
    case ']':
    case '.':
        Accept(1);
        produced = true;
        return c;
    // The quote is returned on opening and again by ScanMask on closing, so the parser sees both
    // around the mask text.
    case '"':
        Accept(1);
        m_start = kMask;
        produced = true;
        return '"';
    default:
        IllegalCharacter();
        return 0;
    }
}

int MVLLexer::ScanNumber(MVLSTYPE* value) {
    // Longest match of -?[0-9]+ (INTEGER) and -?[0-9]*.[0-9]+, -?[0-9]+[eE][+-]?[0-9]+,
    // -?[0-9]*.[0-9]+[eE][+-]?[0-9]+ (REAL).
    int32_t i = Peek(0) == '-' ? 1 : 0;
    const int32_t intStart = i;
    while (IsDigit(Peek(i))) ++i;
    const bool hasIntegerPart = i > intStart;
    int32_t length = 0;
    bool real = false;
    // The point belongs to the number only when a digit follows: "7." gives the integer 7 and then
    // '.', while "-.5" is the real -0.5.
    if (Peek(i) == '.' && IsDigit(Peek(i + 1))) {
        i += 2;
        while (IsDigit(Peek(i))) ++i;
        length = i;
        real = true;
    } else if (hasIntegerPart) {
        length = i;
    } else {
        return 0;
    }
    const int e = Peek(length);
    if (e == 'e' || e == 'E') {
        // Looks ahead with k and leaves `length` alone until a digit confirms the exponent. "1e5"
        // is a real, but "2e+" gives the integer 2, the identifier "e" and '+'.
        int32_t k = length + 1;
        const int sign = Peek(k);
        if (sign == '+' || sign == '-') ++k;
        if (IsDigit(Peek(k))) {
            while (IsDigit(Peek(k))) ++k;
            length = k;
            real = true;
        }
    }
    Accept(length);
    const std::string text(m_buffer.get() + m_nTokenStart, static_cast<size_t>(length));
    if (real) {
        value->real = std::strtod(text.c_str(), nullptr);
        return TOK_REAL;
    }
    value->integer = IntegerValue(text);
    return TOK_INTEGER;
}

void MVLLexer::ScanComment() {
    const int c = Peek(0);
    if (c == '/' && Peek(1) == '*') {
        Accept(2);
        ReportError("nested comments", nullptr);
        return;
    }
    if (c == '*' && Peek(1) == '/') {
        Accept(2);
        m_start = kInitial;
        return;
    }
    // Taking one character per pass keeps the current token short, so a block comment may be
    // longer than the buffer.
    Accept(1);
    if (c == '\n') CountLine();
}

int MVLLexer::ScanMask(MVLSTYPE* value, bool& produced) {
    const int c = Peek(0);
    // Blanks, line feeds and illegal characters end a run, so one mask can yield several STRING
    // tokens: "ACGT NN" gives "ACGT" and "NN".
    if (IsMaskLetter(c)) {
        int32_t length = 1;
        while (IsMaskLetter(Peek(length))) ++length;
        Accept(length);
        value->text = new std::string(m_buffer.get() + m_nTokenStart, static_cast<size_t>(length));
        produced = true;
        return TOK_STRING;
    }
    if (c == '"') {
        Accept(1);
        m_start = kInitial;
        produced = true;
        return '"';
    }
    if (SkipSpace(c)) return 0;
    IllegalCharacter();
    return 0;
}
