/* Grammar of the Morvel design language. Bison turns it into an LALR(1)
   parser (yacc.c skeleton: state and value stacks of 200 entries that double
   up to 10000). The actions call MVLParser, which fills the description. */

%require "3.6"
%define api.pure full
%define api.prefix {mvl}
%define api.token.prefix {TOK_}
%parse-param {MVLParser& parser}
%lex-param {MVLParser& parser}
%expect 0

%code requires {
#include <cstdint>
#include <string>

class MVLParser;
}

/* The value slot: eight bytes holding an integer, a double or a text. A text
   is owned by the symbol that carries it on the value stack. */
%union {
    int32_t integer;
    double real;
    std::string* text;
}

%code {
#include "language/mvl_parser.h"

// The stack limits: 200 entries at the start, doubled when full, never more
// than 10000 (a deeper parse ends with result 2).
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

namespace {

int mvllex(MVLSTYPE* value, MVLParser& parser) {
    const int token = parser.yylex();
    *value = parser.Value();
    return token;
}

void mvlerror(MVLParser& parser, const char* message) { parser.yyerror(message); }

}  // namespace

// Ends the parse (result 1) when an action refuses to go on.
#define MVL_REQUIRE(condition) \
    do {                       \
        if (!(condition)) YYABORT; \
    } while (0)

// The error productions that discard the lookahead return to normal mode, but
// never at the end of input: there the lookahead stays, recovery goes on, and
// the next syntax error at the end of input ends the parse. A discarded
// lookahead releases its text (yyclearin alone would drop it).
#define MVL_DISCARD_AND_RESUME                                                     \
    do {                                                                           \
        if (yychar != TOK_YYEOF) {                                                 \
            if (yychar == TOK_IDENTIFIER || yychar == TOK_STRING || yychar == TOK_NA_KIND) { \
                delete yylval.text;                                                \
                yylval.text = nullptr;                                             \
            }                                                                      \
            yyclearin;                                                             \
            yyerrok;                                                               \
        }                                                                          \
    } while (0)
}

%token <integer> INTEGER 258
%token <real> REAL 259
%token <text> IDENTIFIER 260
%token <text> STRING 261
%token <text> NA_KIND 262
%token TRUE 263
%token FALSE 264
%token NA_TYPE 265 LENGTH 266 GC_RATIO 267 TM 268 DG 269 SEQ_MASK 270
%token SEQUENCES 271 N_UNIQUENESS 272 HAMMING 273 H_DISTANCE 274 HOMOLOGY 275
%token NA_CONC 276 MG_CONC 277 SAMPLE_CONC 278 FORMAMIDE_CONC 279
%token TM_METHOD 280 SALT_METHOD 281 FORBIDDEN 282 VIOLATION_TOLERANCE 283
%token NO_SHORTIES 284 NO_GGG 285 NO_AUG 286 NO_GUG 287 NO_UUG 288 NO_FRAYING 289
%token BASE_STRAND_GC 290 RANDOM_SEED 291 ID_IN_TABLE 292 ANALYZE_UNIQUENESS 293
%token SEQUENCE 294 SEQUENCETYPE 295 POOL 296 DESIGNTOOL 297 COMPLEMENT 298
%token CONCAT 299 WJ3 300 WJ4 301

%type <integer> int_value
%type <real> real_value
%type <text> mask_expr pool_head

/* Texts dropped by error recovery or left on the stack when the parse ends. */
%destructor { parser.DropText($$); } <text>

/* The lookahead's value starts empty, so that discarding a lookahead during
   recovery never reads a text slot that no token has filled. */
%initial-action { $<text>$ = nullptr; }

%left '+'

%start design

%%

design:
    %empty
  | statement_list
  | error
        { parser.ReportError("parser error"); YYABORT; }
  ;

statement_list:
    statement
  | statement_list statement
  ;

statement:
    sequence_decl
  | sequence_type_decl
  | pool_decl
  | tool_decl
  | concat_stmt
  | junction3_stmt
  | junction4_stmt
  ;

/* ---- Sequences and sequence types ---- */

sequence_decl:
    sequence_head '{' sequence_property_list '}'
        { MVL_REQUIRE(parser.EndSequenceDeclaration()); }
  | sequence_head '{' sequence_property_list '}' ';'
        { MVL_REQUIRE(parser.EndSequenceDeclaration()); }
  | typed_sequence_head ';'
        { MVL_REQUIRE(parser.EndSequenceDeclaration()); }
  | typed_sequence_head '{' sequence_property_list '}'
        { MVL_REQUIRE(parser.EndSequenceDeclaration()); }
  | typed_sequence_head '{' sequence_property_list '}' ';'
        { MVL_REQUIRE(parser.EndSequenceDeclaration()); }
  | sequence_head '{' error '}'
        { parser.StatementFailed("error in sequence property"); yyerrok; }
  | sequence_head '{' error '}' ';'
        { parser.StatementFailed("error in sequence property"); yyerrok; }
  | typed_sequence_head '{' error '}'
        { parser.StatementFailed("error in sequence property"); yyerrok; }
  | typed_sequence_head '{' error '}' ';'
        { parser.StatementFailed("error in sequence property"); yyerrok; }
  ;

/* The keyword is reduced on its own, so that its record exists before the
   names are read. */
sequence_keyword:
    SEQUENCE
        { MVL_REQUIRE(parser.StartSequence()); }
  ;

sequence_head:
    sequence_keyword sequence_name_list
        { parser.CheckNamesUnused(); }
  ;

typed_sequence_head:
    type_reference sequence_name_list
        { parser.CheckNamesUnused(); }
  ;

type_reference:
    IDENTIFIER
        { MVL_REQUIRE(parser.StartTypedSequence($1)); }
  ;

sequence_type_decl:
    sequence_type_head ';'
        { MVL_REQUIRE(parser.EndTypeDeclaration()); }
  | sequence_type_head '{' sequence_property_list '}'
        { MVL_REQUIRE(parser.EndTypeDeclaration()); }
  | sequence_type_head '{' sequence_property_list '}' ';'
        { MVL_REQUIRE(parser.EndTypeDeclaration()); }
  | sequence_type_head '{' error '}'
        { parser.StatementFailed("error in sequence type property"); yyerrok; }
  | sequence_type_head '{' error '}' ';'
        { parser.StatementFailed("error in sequence type property"); yyerrok; }
  ;

sequencetype_keyword:
    SEQUENCETYPE
        { MVL_REQUIRE(parser.StartSequenceType()); }
  ;

sequence_type_head:
    sequencetype_keyword type_name_list
        { parser.CheckNamesUnused(); }
  ;

/* A name, or a numbered range of names: x[n] is x1 to xn, x[lo;hi] is xlo to
   xhi. The first item of a list starts a fresh name list. */
sequence_name_list:
    IDENTIFIER
        { MVL_REQUIRE(parser.AddName($1, true)); }
  | sequence_name_list ',' IDENTIFIER
        { MVL_REQUIRE(parser.AddName($3, false)); }
  | IDENTIFIER '[' int_value ']'
        { MVL_REQUIRE(parser.AddNameRange($1, 1, $3, true)); }
  | sequence_name_list ',' IDENTIFIER '[' int_value ']'
        { MVL_REQUIRE(parser.AddNameRange($3, 1, $5, false)); }
  | IDENTIFIER '[' int_value ';' int_value ']'
        { MVL_REQUIRE(parser.AddNameRange($1, $3, $5, true)); }
  | sequence_name_list ',' IDENTIFIER '[' int_value ';' int_value ']'
        { MVL_REQUIRE(parser.AddNameRange($3, $5, $7, false)); }
  ;

type_name_list:
    IDENTIFIER
        { MVL_REQUIRE(parser.AddName($1, true)); }
  | type_name_list ',' IDENTIFIER
        { MVL_REQUIRE(parser.AddName($3, false)); }
  ;

sequence_property_list:
    sequence_property
  | sequence_property_list sequence_property
  ;

sequence_property:
    NA_TYPE '=' NA_KIND ';'
        { parser.SetNAType($3); }
  | LENGTH '=' int_range ';'
        { parser.SetLength(); }
  | GC_RATIO '=' real_range ';'
        { parser.SetGCRatio(); }
  | TM '=' real_range ';'
        { parser.SetTm(); }
  | DG '=' real_range ';'
        { parser.SetDG(); }
  | SEQ_MASK '=' mask_expr ';'
        { MVL_REQUIRE(parser.SetMask($3)); }
  | SEQ_MASK int_range
        { parser.SaveMaskRange(); }
    '=' mask_expr ';'
        { MVL_REQUIRE(parser.SetMaskRange($5)); }
  | FORBIDDEN '=' mask_list ';'
        { MVL_REQUIRE(parser.SetForbidden(false)); }
  | FORBIDDEN '+' '=' mask_list ';'
        { MVL_REQUIRE(parser.SetForbidden(true)); }
  | NA_TYPE error ';'
        { parser.PropertyFailed("error in sequence property NA_type", false); yyerrok; }
  | LENGTH error ';'
        { parser.PropertyFailed("error in sequence property length", false); yyerrok; }
  | GC_RATIO error ';'
        { parser.PropertyFailed("error in sequence property GC_ratio", false); yyerrok; }
  | TM error ';'
        { parser.PropertyFailed("error in sequence property Tm", false); yyerrok; }
  | DG error ';'
        { parser.PropertyFailed("error in sequence property DG", false); yyerrok; }
  | SEQ_MASK error ';'
        { parser.PropertyFailed("error in sequence property seq_mask", false); yyerrok; }
  | FORBIDDEN error ';'
        { parser.PropertyFailed("error in sequence property forbidden", false); yyerrok; }
  | error ';'
        { parser.PropertyFailed("unknown sequence property keyword", false); yyerrok; }
  ;

/* ---- Pools ---- */

pool_decl:
    pool_head '{' pool_property_list '}'
        { parser.EndPoolDeclaration($1); }
  | pool_head '{' pool_property_list '}' ';'
        { parser.EndPoolDeclaration($1); }
  | pool_head '{' error '}'
        { delete $1; parser.StatementFailed("error in pool property"); yyerrok; }
  | pool_head '{' error '}' ';'
        { delete $1; parser.StatementFailed("error in pool property"); yyerrok; }
  ;

pool_keyword:
    POOL
        { MVL_REQUIRE(parser.StartPool()); }
  ;

/* The value is the pool's name, held until the declaration ends. */
pool_head:
    pool_keyword IDENTIFIER
        { parser.CheckNameUnused(*$2); $$ = $2; }
  ;

pool_property_list:
    pool_property
  | pool_property_list pool_property
  ;

pool_property:
    SEQUENCES '=' sequence_name_list ';'
        { MVL_REQUIRE(parser.SetPoolSequences()); }
  | N_UNIQUENESS '=' int_range ';'
        { parser.SetUniqueness(); }
  | HAMMING '=' int_range ';'
        { parser.SetHamming(); }
  | H_DISTANCE '=' int_range ';'
        { parser.SetHDistance(); }
  | HOMOLOGY '=' real_range ';'
        { parser.SetHomology(); }
  | BASE_STRAND_GC '=' real_range ';'
        { parser.SetBaseStrandGC(); }
  | SAMPLE_CONC '=' real_value ';'
        { parser.SetSampleConc($3); }
  | NA_CONC '=' real_value ';'
        { parser.SetNaConc($3); }
  | MG_CONC '=' real_value ';'
        { parser.SetMgConc($3); }
  | FORMAMIDE_CONC '=' real_value ';'
        { parser.SetFormamideConc($3); }
  | TM_METHOD '=' IDENTIFIER ';'
        { parser.SetTmMethod($3); }
  | SALT_METHOD '=' IDENTIFIER ';'
        { parser.SetSaltMethod($3); }
  | VIOLATION_TOLERANCE '=' int_value ';'
        { parser.SetViolationTolerance($3); }
  | FORBIDDEN '=' mask_list ';'
        { MVL_REQUIRE(parser.SetPoolForbidden()); }
  | NO_SHORTIES '=' TRUE ';'
        { parser.SetSwitch(MVLParser::kNoShorties, true); }
  | NO_SHORTIES '=' FALSE ';'
        { parser.SetSwitch(MVLParser::kNoShorties, false); }
  | NO_GGG '=' TRUE ';'
        { parser.SetSwitch(MVLParser::kNoGGG, true); }
  | NO_GGG '=' FALSE ';'
        { parser.SetSwitch(MVLParser::kNoGGG, false); }
  | NO_AUG '=' TRUE ';'
        { parser.SetSwitch(MVLParser::kNoAuG, true); }
  | NO_AUG '=' FALSE ';'
        { parser.SetSwitch(MVLParser::kNoAuG, false); }
  | NO_GUG '=' TRUE ';'
        { parser.SetSwitch(MVLParser::kNoGUG, true); }
  | NO_GUG '=' FALSE ';'
        { parser.SetSwitch(MVLParser::kNoGUG, false); }
  | NO_UUG '=' TRUE ';'
        { parser.SetSwitch(MVLParser::kNoUUG, true); }
  | NO_UUG '=' FALSE ';'
        { parser.SetSwitch(MVLParser::kNoUUG, false); }
  | NO_FRAYING '=' TRUE ';'
        { parser.SetSwitch(MVLParser::kNoFraying, true); }
  | NO_FRAYING '=' FALSE ';'
        { parser.SetSwitch(MVLParser::kNoFraying, false); }
  | SEQUENCES error ';'
        { parser.PropertyFailed("error in pool property sequences", true); yyerrok; }
  | N_UNIQUENESS error ';'
        { parser.PropertyFailed("error in pool property n_uniqueness", true); yyerrok; }
  | HAMMING error ';'
        { parser.PropertyFailed("error in pool property Hamming", true); yyerrok; }
  | H_DISTANCE error ';'
        { parser.PropertyFailed("error in pool property H_distance", true); yyerrok; }
  | HOMOLOGY error ';'
        { parser.PropertyFailed("error in pool property Homology", true); yyerrok; }
  | SAMPLE_CONC error ';'
        { parser.PropertyFailed("error in pool property sample_conc", true); yyerrok; }
  | NA_CONC error ';'
        { parser.PropertyFailed("error in pool property Na_conc", true); yyerrok; }
  | MG_CONC error ';'
        { parser.PropertyFailed("error in pool property Mg_conc", true); yyerrok; }
  | FORMAMIDE_CONC error ';'
        { parser.PropertyFailed("error in pool property formamide_conc", true); yyerrok; }
  | TM_METHOD error ';'
        { parser.PropertyFailed("error in pool property Tm_method", true); yyerrok; }
  | SALT_METHOD error ';'
        { parser.PropertyFailed("error in pool property Salt_method", true); yyerrok; }
  | VIOLATION_TOLERANCE error ';'
        { parser.PropertyFailed("error in pool property violation_tolerance", true); yyerrok; }
  | FORBIDDEN error ';'
        { parser.PropertyFailed("error in pool property forbidden", true); yyerrok; }
  | NO_SHORTIES error ';'
        { parser.PropertyFailed("error in pool property no_shorties", true); yyerrok; }
  | NO_GGG error ';'
        { parser.PropertyFailed("error in pool property no_GGG", true); yyerrok; }
  | NO_AUG error ';'
        { parser.PropertyFailed("error in pool property no_AuG", true); yyerrok; }
  | NO_GUG error ';'
        { parser.PropertyFailed("error in pool property no_GUG", true); yyerrok; }
  | NO_UUG error ';'
        { parser.PropertyFailed("error in pool property no_UUG", true); yyerrok; }
  | NO_FRAYING error ';'
        { parser.PropertyFailed("error in pool property no_fraying", true); yyerrok; }
  | BASE_STRAND_GC error ';'
        { parser.PropertyFailed("error in pool property Base_strand_GC", true); yyerrok; }
  | error ';'
        { parser.PropertyFailed("unknown pool property keyword", true); yyerrok; }
  ;

/* ---- Tool settings ---- */

tool_decl:
    DESIGNTOOL '{' tool_property_list '}'
  | DESIGNTOOL '{' tool_property_list '}' ';'
  | DESIGNTOOL '{' error '}'
        { parser.StatementFailed("error in tool property"); yyerrok; }
  | DESIGNTOOL '{' error '}' ';'
        { parser.StatementFailed("error in tool property"); yyerrok; }
  ;

tool_property_list:
    tool_property
  | tool_property_list tool_property
  ;

tool_property:
    RANDOM_SEED '=' int_value ';'
        { parser.SetRandomSeed($3); }
  | ID_IN_TABLE '=' TRUE ';'
        { parser.SetIDInTable(true); }
  | ID_IN_TABLE '=' FALSE ';'
        { parser.SetIDInTable(false); }
  | ANALYZE_UNIQUENESS '=' TRUE ';'
        { parser.SetAnalyzeUniqueness(true); }
  | ANALYZE_UNIQUENESS '=' FALSE ';'
        { parser.SetAnalyzeUniqueness(false); }
  | RANDOM_SEED error ';'
        { parser.PropertyFailed("error in tool property random_seed", false); yyerrok; }
  | ID_IN_TABLE error ';'
        { parser.PropertyFailed("error in tool property ID_in_table", false); yyerrok; }
  | ANALYZE_UNIQUENESS error ';'
        { parser.PropertyFailed("error in tool property Analyze_Uniqueness", false); yyerrok; }
  | error ';'
        { parser.PropertyFailed("unknown tool property keyword", false); yyerrok; }
  ;

/* ---- Junctions: every combination of plain and complemented arms ---- */

concat_stmt:
    CONCAT IDENTIFIER ',' IDENTIFIER ';'
        { parser.Concat($2, false, $4, false); }
  | CONCAT IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Concat($2, false, $6, true); }
  | CONCAT COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ';'
        { parser.Concat($4, true, $7, false); }
  | CONCAT COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Concat($4, true, $9, true); }
  | CONCAT error ';'
        { parser.StatementFailed("error in CONCAT"); yyerrok; }
  ;

junction3_stmt:
    WJ3 IDENTIFIER ',' IDENTIFIER ',' IDENTIFIER ';'
        { parser.Junction3($2, false, $4, false, $6, false); }
  | WJ3 IDENTIFIER ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction3($2, false, $4, false, $8, true); }
  | WJ3 IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ';'
        { parser.Junction3($2, false, $6, true, $9, false); }
  | WJ3 IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction3($2, false, $6, true, $11, true); }
  | WJ3 COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' IDENTIFIER ';'
        { parser.Junction3($4, true, $7, false, $9, false); }
  | WJ3 COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction3($4, true, $7, false, $11, true); }
  | WJ3 COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ';'
        { parser.Junction3($4, true, $9, true, $12, false); }
  | WJ3 COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction3($4, true, $9, true, $14, true); }
  | WJ3 error ';'
        { parser.StatementFailed("error in 3WJ"); yyerrok; }
  ;

junction4_stmt:
    WJ4 IDENTIFIER ',' IDENTIFIER ',' IDENTIFIER ',' IDENTIFIER ';'
        { parser.Junction4($2, false, $4, false, $6, false, $8, false); }
  | WJ4 IDENTIFIER ',' IDENTIFIER ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($2, false, $4, false, $6, false, $10, true); }
  | WJ4 IDENTIFIER ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ';'
        { parser.Junction4($2, false, $4, false, $8, true, $11, false); }
  | WJ4 IDENTIFIER ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($2, false, $4, false, $8, true, $13, true); }
  | WJ4 IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' IDENTIFIER ';'
        { parser.Junction4($2, false, $6, true, $9, false, $11, false); }
  | WJ4 IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($2, false, $6, true, $9, false, $13, true); }
  | WJ4 IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ';'
        { parser.Junction4($2, false, $6, true, $11, true, $14, false); }
  | WJ4 IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($2, false, $6, true, $11, true, $16, true); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' IDENTIFIER ',' IDENTIFIER ';'
        { parser.Junction4($4, true, $7, false, $9, false, $11, false); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($4, true, $7, false, $9, false, $13, true); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ';'
        { parser.Junction4($4, true, $7, false, $11, true, $14, false); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($4, true, $7, false, $11, true, $16, true); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' IDENTIFIER ';'
        { parser.Junction4($4, true, $9, true, $12, false, $14, false); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($4, true, $9, true, $12, false, $16, true); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' IDENTIFIER ';'
        { parser.Junction4($4, true, $9, true, $14, true, $17, false); }
  | WJ4 COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ',' COMPLEMENT '(' IDENTIFIER ')' ';'
        { parser.Junction4($4, true, $9, true, $14, true, $19, true); }
  | WJ4 error ';'
        { parser.StatementFailed("error in 4WJ"); yyerrok; }
  ;


/* ---- Ranges and numbers ---- */

int_range:
    int_value
        { parser.SetIntRange($1, $1); }
  | '[' int_value ';' int_value ']'
        { parser.SetIntRange($2, $4); }
  | '[' error ']'
        { parser.ReportError("error in range"); yyerrok; }
  ;

int_value:
    INTEGER
        { $$ = $1; }
  | error
        { parser.ReportError("integer number expected"); $$ = 0; MVL_DISCARD_AND_RESUME; }
  ;

real_range:
    real_value
        { parser.SetRealRange($1, $1); }
  | '[' real_value ';' real_value ']'
        { parser.SetRealRange($2, $4); }
  | '[' error ']'
        { parser.ReportError("error in range"); yyerrok; }
  ;

real_value:
    REAL
        { $$ = $1; }
  | INTEGER
        { $$ = $1; }
  | error
        { parser.ReportError("real number expected"); $$ = 0.0; MVL_DISCARD_AND_RESUME; }
  ;

/* ---- Masks ---- */

mask_list:
    mask_expr
        { MVL_REQUIRE(parser.AddMask($1, true)); }
  | mask_list ',' mask_expr
        { MVL_REQUIRE(parser.AddMask($3, false)); }
  ;

mask_expr:
    mask_expr '+' mask_expr
        { $$ = parser.MaskConcat($1, $3); MVL_REQUIRE($$ != nullptr); }
  | '"' STRING '"'
        { $$ = $2; }
  | '"' error '"'
        { $$ = parser.MaskError(); MVL_DISCARD_AND_RESUME; }
  | IDENTIFIER
        { $$ = parser.MaskOf($1); MVL_REQUIRE($$ != nullptr); }
  | IDENTIFIER int_range
        { $$ = parser.MaskPart($1); MVL_REQUIRE($$ != nullptr); }
  | IDENTIFIER '.' SEQ_MASK int_range
        { $$ = parser.MaskPart($1); MVL_REQUIRE($$ != nullptr); }
  | COMPLEMENT '(' mask_expr ')'
        { $$ = parser.MaskComplement($3); MVL_REQUIRE($$ != nullptr); }
  ;

%%
