#!/usr/bin/env python3
"""Writes the seed inputs that take every capacity of src/vrk_limits.h to its
limit and one past it, for each fuzz target's corpus (seed_limit_*). The
fuzzer mutates from them; the tests replay them with the rest of the corpus.

    tests/fuzz/make_seeds.py        rewrite the seeds in tests/fuzz/corpus*

Input formats: the file and rules targets take a header (rules: one rule a
line, the first byte choosing the directive) and a source separated by a NUL;
the line target takes two bytes of output size (little-endian) and the line.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

STATEMENT = 20480      # statement lines and captured texts, with the NUL
TOKEN = 4096           # a token of the line processor
LINE_TOKEN = 1024      # directive words and tokens read from a source
COMPILER_TOKEN = 512   # tokens inside the rule compilers
FILE_NAME = 256
DIRECTIVE_NAME = 512   # #include and #procreq names
ERROR_MESSAGE = 2048
CONDITIONAL_NAME = 128
DEFINE_NAME = 128
IF_OPERAND = 128
MARKER_NAME = 16
PENDING_BLANKS = 510
CONDITIONAL_LEVELS = 255
EXPRESSION_TEXT = 4094
EXPRESSION_STACK = 200
MATCH_TOKEN = 512      # the words a restricted marker matched
PLUGIN_NAME = 512
SET_ARGUMENT = 1024
COLLECT_LEVELS = 255


def both_sides(limit):
    return [("at", limit - 1), ("past", limit)]


def file_seeds():
    """(name, header, source) for the file target."""
    seeds = []
    for side, n in both_sides(STATEMENT):
        seeds.append(("statement_" + side, "", "x := " + "1+" * ((n - 6) // 2) + "1" * (1 + (n - 6) % 2) + "\n"))
    for side, n in both_sides(TOKEN):
        seeds.append(("string_token_" + side, "", "? '" + "s" * (n - 3) + "'\n"))
    for side, n in both_sides(LINE_TOKEN):
        seeds.append(("directive_word_" + side, "", "#" + "d" * n + "\n"))
        seeds.append(("define_value_" + side, "", "#define V " + "v" * n + "\nV\n"))
    for side, n in both_sides(COMPILER_TOKEN):
        seeds.append(("rule_word_" + side, "#command " + "W" * n + " <x> => f(<x>)\n", "W" * n + " 1\n"))
    for side, n in both_sides(FILE_NAME):
        seeds.append(("include_name_" + side, "", '#include "' + "n" * n + '.ch"\n'))
    for side, n in both_sides(DIRECTIVE_NAME):
        seeds.append(("procreq_name_" + side, "", '#procreq "' + "p" * n + '"\n'))
    for side, n in both_sides(ERROR_MESSAGE):
        seeds.append(("error_text_" + side, "", "#error " + "e" * n + "\n"))
    for side, n in both_sides(CONDITIONAL_NAME):
        seeds.append(("ifdef_name_" + side, "", "#ifdef " + "C" * n + "\nx\n#endif\n"))
    for side, n in both_sides(DEFINE_NAME + 1):
        seeds.append(("define_name_" + side, "", "#define " + "D" * n + " 1\n" + "D" * n + "\n"))
    for side, n in both_sides(IF_OPERAND):
        seeds.append(("if_operand_" + side, "#define LONG " + "7" * n + "\n", "#if LONG == " + "7" * n + "\ny\n#endif\n"))
    for side, n in both_sides(MARKER_NAME + 1):
        name = "m" * n
        seeds.append(("marker_name_" + side, "#command MK <" + name + "> => mk(<" + name + ">)\n", "MK 1\n"))
    for side, n in both_sides(PENDING_BLANKS + 1):
        seeds.append(("leading_blanks_" + side, "", " " * n + "x\n"))
    for side, n in both_sides(CONDITIONAL_LEVELS + 1):
        seeds.append(("nesting_" + side, "", "#ifdef X\n" * n + "#endif\n" * n + "z\n"))
        seeds.append(("if_connectors_" + side, "", "#if 1" + " .AND. 1" * (n // 2) + "\nw\n#endif\n"))
    for side, n in both_sides(COLLECT_LEVELS + 1):
        seeds.append(("collect_stack_" + side, "", "#pushcollect c\n" * n + "#poppaste\n" * n))
    for side, n in both_sides(EXPRESSION_TEXT + 1):
        seeds.append(("expression_" + side, "#command EX <x> => ex(<x>)\n", "EX " + "a" * n + "\n"))
    for side, n in both_sides(EXPRESSION_STACK):
        seeds.append(("expression_depth_" + side, "#command EX <x> => ex(<x>)\n", "EX " + "(" * n + "1" + ")" * n + "\n"))
    for side, n in both_sides(MATCH_TOKEN):
        word = "r" * (n - 1)
        seeds.append(("restricted_words_" + side, "#xcommand RW <x: " + word + "> => rw(<x>)\n", "RW " + word + "\n"))
    for side, n in both_sides(PLUGIN_NAME):
        seeds.append(("plugin_name_" + side, "", '#pragma PPPLUGIN("' + "l" * n + '", "Hook")\n'))
    for side, n in both_sides(SET_ARGUMENT):
        seeds.append(("set_argument_" + side, "", "SET PATH TO " + "q" * (n - 12) + "\n"))
    seeds.append(("text_block_fields", "", "TEXT\n" + "t" * (STATEMENT - 1) + "\nENDTEXT\n"))
    return seeds


# Inputs that once took seconds per line (the recognizer parsing a growing
# statement again for every marker): they must stay fast.
TIMEOUTS = [
    ("timeout_recursive_define", "#define A(a,b)+ A( A(, 2) 44\n", "A(1, 2)\n"),
    ("timeout_short_define", "#define A(a,)+A(A(,)\n", "A(,)\n"),
    ("timeout_short_define_abbreviated", "", "#defi A(a,)+A(A(,)\nA(,)\n"),
    ("timeout_growing_translate", "#xtranslate TWICE<v>=>-TWICE 5F\n", "TWICE 5\n"),
]


def line_seeds():
    """(name, size, line) for the line target."""
    seeds = []
    for side, n in both_sides(STATEMENT):
        seeds.append(("statement_" + side, 64, "SAY " + "1+" * ((n - 5) // 2) + "1"))
    for side, n in both_sides(TOKEN):
        seeds.append(("string_token_" + side, 4096, "? '" + "s" * (n - 3) + "'"))
    for side, n in both_sides(EXPRESSION_TEXT + 1):
        seeds.append(("expression_" + side, 8, "SAY " + "a" * n + " AT 1, 2"))
    for side, n in both_sides(EXPRESSION_STACK):
        seeds.append(("expression_depth_" + side, 300, "? SQR(" + "(" * n + "1" + ")" * n + ")"))
    for side, n in both_sides(SET_ARGUMENT):
        seeds.append(("set_argument_" + side, 1100, "SET PATH TO " + "q" * (n - 12)))
    for side, n in both_sides(PENDING_BLANKS + 1):
        seeds.append(("leading_blanks_" + side, 600, " " * n + "LIST a, b TO f"))
    for size in (0, 1, 2, 17, 255, 20479, 20480, 24576):
        seeds.append(("size_%d" % size, size, "SAY TWICE(PI) AT 1, 2; WILD a b c; BLANK w NEXT y; ? SEND m(1, 2)"))
    seeds.append(("restricted", 32, "SET MODE on; SET MODE &x; SET MODE ONE"))
    seeds.append(("directives", 64, "#define Q 9\nQ\n#undef Q\nQ"))
    return seeds


def write(directory, name, data):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "seed_limit_" + name), "wb") as f:
        f.write(data)


def main():
    for name, header, source in file_seeds() + TIMEOUTS:
        data = (header + "\0" + source).encode("latin-1")
        write(os.path.join(HERE, "corpus"), name, data)
        rules = "".join(line_rule(line) for line in header.splitlines())
        write(os.path.join(HERE, "corpus_rules"), name, (rules + "\0" + source).encode("latin-1"))
    for name, size, line in line_seeds():
        write(os.path.join(HERE, "corpus_line"), name, bytes([size & 0xFF, size >> 8]) + line.encode("latin-1"))


# The rules target's directive of a line is its first byte modulo 5.
DIRECTIVE_CHOICE = {"#command ": 0, "#xcommand ": 1, "#translate ": 2, "#xtranslate ": 3, "#define ": 4}


def line_rule(line):
    """A header line as the rules target reads it: a byte choosing the
    line's directive, then the rule's text without the directive word."""
    for word, choice in DIRECTIVE_CHOICE.items():
        if line.startswith(word):
            return chr(ord("2") + choice) + line[len(word):] + "\n"  # "2" is 50, a multiple of 5
    return ""


if __name__ == "__main__":
    main()
